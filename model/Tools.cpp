/*
 * Text helpers for question HTML, XML markup and displayed lists, with a few small lookups beside
 * them. They keep no state of their own; HtmlToPlainText chains several of the others, and the
 * order of its steps matters.
 */
#include "model/Tools.h"

#include "model/Vocabulary.h"

#include "platform/Random.h"
#include "platform/Utf8Text.h"

#include <algorithm>
#include <cctype>

namespace zelmora {

namespace {

// The no-break space is not among these, so it survives collapsing.
bool IsCollapsible(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Replaces every occurrence of the ASCII text `from`, compared without regard to letter case.
std::string ReplaceAllAsciiNoCase(std::string_view text, std::string_view from, std::string_view to)
{
    auto sameAt = [&](std::size_t at) {
        for (std::size_t k = 0; k < from.size(); ++k)
            if (std::tolower(static_cast<unsigned char>(text[at + k])) !=
                std::tolower(static_cast<unsigned char>(from[k])))
                return false;
        return true;
    };
    std::string result;
    result.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        // Replaced text is not scanned again within a call. `from` must not be empty, or the
        // position would stop advancing.
        if (at + from.size() <= text.size() && sameAt(at)) {
            result.append(to);
            at += from.size();
        } else {
            result += text[at++];
        }
    }
    return result;
}

}  // namespace

std::string CollapseSpaces(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    bool inRun = false;
    for (char c : text) {
        if (IsCollapsible(c)) {
            // The first character of a run puts out the space and the rest add nothing: "a\t\n b"
            // becomes "a b".
            if (!inRun)
                result += ' ';
            inRun = true;
        } else {
            result += c;
            inRun = false;
        }
    }
    return result;
}

std::string XmlEscape(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // Each input character is handled once, so the ampersand of an entity just written is not
        // escaped again.
        switch (c) {
        case '"': result += "&quot;"; break;
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        default: result += c;
        }
    }
    return result;
}

std::string XmlUnescape(std::string_view text)
{
    // Each pass works on the result of the one before, so the order decides what doubly escaped
    // text turns into.
    std::string result = ReplaceAllAsciiNoCase(text, "&lt;", "<");
    result = ReplaceAllAsciiNoCase(result, "&gt;", ">");
    result = ReplaceAllAsciiNoCase(result, "&amp;", "&");
    return ReplaceAllAsciiNoCase(result, "&quot;", "\"");
}

namespace {

// Whether the tag that starts at `html` (its "<") begins or ends a block of its own, which sets the
// text around it apart: paragraphs, line breaks, list items, table cells and rows.
bool BreaksText(std::string_view tag)
{
    static constexpr std::string_view kBlocks[] = {"p", "div", "br", "li", "ul", "ol", "td", "th", "tr", "table",
                                                   "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "hr"};
    // Skips the "<" and an optional slash, then takes letters and digits as the name: "</P>" gives
    // "p" and "<br/>" gives "br". A comment gives an empty name, which matches no block.
    std::size_t at = 1;
    if (at < tag.size() && tag[at] == '/')
        ++at;
    std::size_t end = at;
    while (end < tag.size() && std::isalnum(static_cast<unsigned char>(tag[end])))
        ++end;
    std::string name(tag.substr(at, end - at));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks);
}

}  // namespace

std::string HtmlToPlainText(std::string_view html)
{
    // Tags go; a block's edge leaves a space, so that two paragraphs do not read as one word.
    std::string bare;
    bare.reserve(html.size());
    bool inTag = false;
    for (std::size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        if (inTag) {
            inTag = c != '>';
        } else if (c == '<') {
            inTag = true;
            // Sixteen characters are enough: "</blockquote" takes twelve, and a name cut off at
            // sixteen is longer than any in the list.
            if (BreaksText(html.substr(i, 16)))
                bare += ' ';
        } else {
            bare += c;
        }
    }
    // Entities are decoded after the tags are gone, so "&lt;b&gt;" stays readable as "<b>".
    // "<p>one</p><p>two</p>" is " one  two " at first and ends as "one two".
    std::string text = Trim(XmlUnescape(CollapseSpaces(bare)));
    static constexpr std::string_view kNoBreakSpace = "\u00A0";
    std::size_t start = 0;
    // Handles spaces and no-break spaces in any mixture. `start` moves only past a full match, so
    // it cannot go beyond the end of the text.
    for (;;) {
        if (text.compare(start, 1, " ") == 0)
            start += 1;
        else if (text.compare(start, kNoBreakSpace.size(), kNoBreakSpace) == 0)
            start += kNoBreakSpace.size();
        else
            break;
    }
    return text.substr(start);
}

std::string IntegerListToText(const TIntegerList& list, std::string_view empty)
{
    if (list.Empty())
        return std::string(empty);
    std::string text;
    for (std::int32_t value : list) {
        if (!text.empty())
            text += ',';
        // Widened before adding, so the largest 32-bit value does not overflow. {0, 4} gives
        // "1,5".
        text += std::to_string(static_cast<long long>(value) + 1);
    }
    return text;
}

int EffectiveCount(const TIntegerList& list, int requested)
{
    // For five items, a request of 3 gives 3, while 0 or 9 gives 5; an empty list gives 0 for any
    // request.
    return requested >= 1 && requested <= list.Count() ? requested : list.Count();
}

std::string RandomName()
{
    static constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Nothing here compares the name with others; a caller that needs a unique one must check it.
    std::string name;
    for (int i = 0; i < 8; ++i)
        name += kAlphabet[Random::Instance().Below(static_cast<std::uint32_t>(kAlphabet.size()))];
    return name;
}

void FillEncodingNames(std::vector<std::string>& lines)
{
    // Appends without clearing, so entries already in `lines` stay in front.
    for (std::size_t i = 0; i < 4; ++i)
        lines.emplace_back(EncodingNames[i]);
}

// This is the mark as a code point, not its bytes, which is why one value serves for all
// encodings.
char32_t EncodingBom(std::string_view) { return 0xFEFF; }

}  // namespace zelmora
