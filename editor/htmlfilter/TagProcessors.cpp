/*
 * Decides which tags and attributes survive filtering, with one processor object per tag. THtmlDom
 * looks a processor up by TagName and calls CreateNode, which fills a node from the processor's
 * virtual methods and passes each non-empty source attribute through FilterAttribute. That method
 * may refuse an attribute, rename it or rewrite its value, and CreateNode then checks the result
 * before storing it. The allowed-children strings copied into the nodes are what THtmlDom later
 * consults to place or drop nested tags. Processors are reused for every element of their tag, so
 * AnswerFlag has to be cleared for each node.
 */
#include "editor/htmlfilter/TagProcessors.h"

#include "model/Vocabulary.h"
#include "platform/Utf8Text.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace zelmora {

// Each name needs its angle brackets, because AllowsChild searches for "<name>". The root, "font"
// and "td" share this list, so tables can nest inside cells.
const char* const kRootAllowedChildren = "<p> <table> <br> <img> <i> <b> <u> <font> <sub> <sup>";

namespace {

// Has no "<p>" or "<table>": a paragraph opened inside another one is dropped and its content goes
// to the outer one.
const char* const kInlineChildren = "<br> <img> <i> <b> <u> <font> <sub> <sup>";
const char* const kAnswerMarker = "###ANSW!###";

// The comparison is exact, so callers that accept any letter case lower the value first.
bool OneOf(std::string_view value, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), value) != words.end();
}

// Keeps `value` lowercased when it is one of `words`.
bool KeepLowered(const std::string& name, const std::string& value, std::initializer_list<std::string_view> words,
                 std::string& newName, std::string& newValue)
{
    // "CENTER" is stored as "center". For a word outside the list the output strings stay
    // untouched and the attribute is refused.
    std::string lowered = LowerText(value);
    if (!OneOf(lowered, words))
        return false;
    newName = name;
    newValue = std::move(lowered);
    return true;
}

// The constant true lets callers write "name is listed && KeepAsIs(...)". The value is still
// checked by IsSafeValue in CreateNode.
bool KeepAsIs(const std::string& name, const std::string& value, std::string& newName, std::string& newValue)
{
    newName = name;
    newValue = value;
    return true;
}

bool KeepHorizontal(const std::string& name, const std::string& value, std::string& newName, std::string& newValue)
{
    return KeepLowered(name, value, {"left", "center", "right"}, newName, newValue);
}

bool KeepVertical(const std::string& name, const std::string& value, std::string& newName, std::string& newValue)
{
    return KeepLowered(name, value, {"top", "middle", "bottom"}, newName, newValue);
}

// The value of "text-align" in an inline style: how the browser writes a paragraph's alignment.
std::string StyleTextAlign(std::string_view style)
{
    const std::string lowered = LowerText(style);
    std::size_t pos = 0;
    std::string found;
    // The last declaration wins, as found is overwritten on each match. In "text-align: center;
    // color: red" the colon is at 10 and the semicolon at 18, so 7 characters from 11 are taken
    // and trimmed to "center".
    while ((pos = lowered.find("text-align", pos)) != std::string::npos) {
        pos += 10;
        std::size_t colon = lowered.find_first_not_of(" \t\r\n", pos);
        // Passes over longer property names such as "text-align-last", where a "-" follows instead
        // of the colon.
        if (colon == std::string::npos || lowered[colon] != ':')
            continue;
        const std::size_t end = lowered.find(';', colon);
        found = std::string(Trim(lowered.substr(colon + 1, end == std::string::npos ? end : end - colon - 1)));
    }
    return found;
}

// Shared by the plain formatting tags: they hold inline content only and lose all their
// attributes.
class TInlineProcessor : public TTagProcessor {
public:
    std::string AllowedChildren() const override { return kInlineChildren; }
    bool IsEmptyElement() const override { return false; }
    bool FilterAttribute(const std::string&, const std::string&, std::string&, std::string&) override { return false; }
};

class TBrProcessor final : public TTagProcessor {
public:
    std::string AllowedChildren() const override { return {}; }
    bool IsEmptyElement() const override { return true; }
    bool FilterAttribute(const std::string&, const std::string&, std::string&, std::string&) override { return false; }
    std::string TagName() const override { return "br"; }
};

class TIMGProcessor final : public TTagProcessor {
public:
    std::string AllowedChildren() const override { return {}; }
    bool IsEmptyElement() const override { return true; }
    // A picture without a usable source attribute still gets a "src", holding one space.
    // CreateNode lets the source's own "src" replace or remove it.
    void AddDefaultAttributes(TAttributeList& attributes) const override { attributes.emplace_back("src", " "); }
    bool FilterAttribute(const std::string& name, const std::string& value, std::string& newName,
                         std::string& newValue) override
    {
        if (name == "src") {
            newName = name;
            // The result may be empty, and true is returned even then: CreateNode takes a kept
            // name with an empty value as an order to remove the default "src".
            newValue = PictureFileName(value);
            return true;
        }
        if (name == "alt") {
            // The marker must match exactly, letter case included. It is not stored as an
            // attribute; the flag reaches the node as AnswerField, and the filter then writes an
            // answer field instead of a tag.
            if (value == kAnswerMarker) {
                AnswerFlag = true;
                return false;
            }
            return KeepAsIs(name, value, newName, newValue);
        }
        if (OneOf(name, {"height", "width", "border", "hspace", "vspace"}))
            return KeepAsIs(name, value, newName, newValue);
        if (name == "align") {
            const std::string lowered = LowerText(value);
            // Unlike paragraphs and tables, pictures take their alignment words from the
            // ImageAligns list, compared in lower case.
            if (lowered.empty() || std::find(ImageAligns.begin(), ImageAligns.end(), lowered) == ImageAligns.end())
                return false;
            newName = name;
            newValue = lowered;
            return true;
        }
        return false;
    }
    std::string TagName() const override { return "img"; }
};

class TIProcessor final : public TInlineProcessor {
public:
    std::string TagName() const override { return "i"; }
};

class TBProcessor final : public TInlineProcessor {
public:
    std::string TagName() const override { return "b"; }
};

class TUProcessor final : public TInlineProcessor {
public:
    std::string TagName() const override { return "u"; }
};

class TSUBProcessor final : public TInlineProcessor {
public:
    std::string TagName() const override { return "sub"; }
};

class TSUPProcessor final : public TInlineProcessor {
public:
    std::string TagName() const override { return "sup"; }
};

class TFONTProcessor final : public TTagProcessor {
public:
    // Wider than the other formatting tags: a "font" may enclose whole paragraphs and tables.
    std::string AllowedChildren() const override { return kRootAllowedChildren; }
    bool IsEmptyElement() const override { return false; }
    bool FilterAttribute(const std::string& name, const std::string& value, std::string& newName,
                         std::string& newValue) override
    {
        return OneOf(name, {"face", "size", "color"}) && KeepAsIs(name, value, newName, newValue);
    }
    std::string TagName() const override { return "font"; }
};

class TPProcessor final : public TTagProcessor {
public:
    std::string AllowedChildren() const override { return kInlineChildren; }
    bool IsEmptyElement() const override { return false; }
    bool FilterAttribute(const std::string& name, const std::string& value, std::string& newName,
                         std::string& newValue) override
    {
        if (name == "align")
            return KeepHorizontal(name, value, newName, newValue);
        // The style is reduced to an "align" attribute and the rest of it is lost. When a
        // paragraph has both, the one written later in the source wins, unless its value is
        // refused. A style without "text-align" yields an empty string, which KeepHorizontal
        // refuses.
        if (name == "style")
            return KeepHorizontal("align", StyleTextAlign(value), newName, newValue);
        return false;
    }
    std::string TagName() const override { return "p"; }
};

class TTableProcessor final : public TTagProcessor {
public:
    // "tbody" has neither an entry here nor a processor, so it vanishes and its rows attach
    // directly to the table. "caption" is listed but has no processor either, so it is dropped
    // too.
    std::string AllowedChildren() const override { return "<caption> <tr>"; }
    bool IsEmptyElement() const override { return false; }
    bool FilterAttribute(const std::string& name, const std::string& value, std::string& newName,
                         std::string& newValue) override
    {
        if (name == "align")
            return KeepHorizontal(name, value, newName, newValue);
        return OneOf(name, {"width", "border", "cellspacing", "cellpadding", "bgcolor"}) &&
               KeepAsIs(name, value, newName, newValue);
    }
    std::string TagName() const override { return "table"; }
};

class TTRProcessor final : public TTagProcessor {
public:
    std::string AllowedChildren() const override { return "<td>"; }
    bool IsEmptyElement() const override { return false; }
    bool FilterAttribute(const std::string& name, const std::string& value, std::string& newName,
                         std::string& newValue) override
    {
        if (name == "align")
            return KeepHorizontal(name, value, newName, newValue);
        if (name == "valign")
            return KeepVertical(name, value, newName, newValue);
        return name == "bgcolor" && KeepAsIs(name, value, newName, newValue);
    }
    std::string TagName() const override { return "tr"; }
};

class TTDProcessor final : public TTagProcessor {
public:
    std::string AllowedChildren() const override { return kRootAllowedChildren; }
    bool IsEmptyElement() const override { return false; }
    bool FilterAttribute(const std::string& name, const std::string& value, std::string& newName,
                         std::string& newValue) override
    {
        if (name == "align")
            return KeepHorizontal(name, value, newName, newValue);
        if (name == "valign")
            return KeepVertical(name, value, newName, newValue);
        if (name == "nowrap") {
            // Either word in any letter case is stored in the single form "nowrap"; other values
            // drop the attribute.
            if (!OneOf(LowerText(value), {"true", "nowrap"}))
                return false;
            newName = name;
            newValue = "nowrap";
            return true;
        }
        return OneOf(name, {"rowspan", "colspan", "bgcolor", "width", "height"}) &&
               KeepAsIs(name, value, newName, newValue);
    }
    std::string TagName() const override { return "td"; }
};

bool IsUrlSeparator(char c) { return c == '/' || c == '\\'; }

// The scheme of a URL ("http" of "http://..."), empty when there is none. A single letter before
// the colon is a drive.
std::string_view SchemeOf(std::string_view value)
{
    const std::size_t colon = value.find(':');
    // Below 2 covers both a leading colon and a drive: in "C:\a.png" the colon is at 1.
    if (colon == std::string_view::npos || colon < 2)
        return {};
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = value[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // Digits, "+", "-" and "." may follow the first letter but not start the scheme. A slash
        // before the colon, as in "a/b:c", means there is no scheme.
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return {};
    }
    return value.substr(0, colon);
}

}  // namespace

void TTagProcessor::AddDefaultAttributes(TAttributeList&) const {}

bool TTagProcessor::IsSafeValue(std::string_view value)
{
    // The filter writes values between double quotes without escaping, so a value with one of
    // these characters is refused rather than repaired. An empty value fails as well, which is why
    // CreateNode tests for emptiness separately.
    return !value.empty() && value.find_first_of("<>&\"") == std::string_view::npos;
}

// Builds a node with its filtered attributes but does not attach it: the caller must add it to the
// parent's Children, while node->Parent is already set.
std::unique_ptr<THtmlDomNode> TTagProcessor::CreateNode(THtmlDomNode* parent, const TAttributeList& source)
{
    auto node = std::make_unique<THtmlDomNode>();
    node->Parent = parent;
    node->AllowedChildren = AllowedChildren();
    node->Name = TagName();
    node->EmptyElement = IsEmptyElement();
    // Without this, one answer picture would turn every later picture into an answer field.
    AnswerFlag = false;
    // Defaults go in first so that the source attributes below can find and change them.
    AddDefaultAttributes(node->Attributes);
    for (const auto& [name, value] : source) {
        std::string newName;
        std::string newValue;
        // An attribute with an empty source value is ignored, so src="" leaves the default in
        // place instead of removing it.
        if (value.empty() || !FilterAttribute(name, value, newName, newValue))
            continue;
        // An empty result passes here on purpose, since below it means removal.
        if (!newValue.empty() && !IsSafeValue(newValue))
            continue;
        // Looked up by the new name, so a renamed attribute meets an earlier one of that name. A
        // repeat overwrites the value but keeps the first position, and no name is stored twice.
        auto entry = std::find_if(node->Attributes.begin(), node->Attributes.end(),
                                  [&](const auto& attribute) { return attribute.first == newName; });
        if (entry == node->Attributes.end()) {
            if (!newValue.empty())
                node->Attributes.emplace_back(newName, newValue);
        } else if (newValue.empty()) {
            node->Attributes.erase(entry);
        } else {
            entry->second = newValue;
        }
    }
    node->AnswerField = AnswerFlag;
    return node;
}

// The order does not matter, because THtmlDom searches by tag name and each name occurs once.
std::vector<std::unique_ptr<TTagProcessor>> MakeTagProcessors()
{
    std::vector<std::unique_ptr<TTagProcessor>> processors;
    processors.push_back(std::make_unique<TBrProcessor>());
    processors.push_back(std::make_unique<TIMGProcessor>());
    processors.push_back(std::make_unique<TIProcessor>());
    processors.push_back(std::make_unique<TBProcessor>());
    processors.push_back(std::make_unique<TUProcessor>());
    processors.push_back(std::make_unique<TSUBProcessor>());
    processors.push_back(std::make_unique<TSUPProcessor>());
    processors.push_back(std::make_unique<TFONTProcessor>());
    processors.push_back(std::make_unique<TPProcessor>());
    processors.push_back(std::make_unique<TTableProcessor>());
    processors.push_back(std::make_unique<TTRProcessor>());
    processors.push_back(std::make_unique<TTDProcessor>());
    return processors;
}

std::string PictureFileName(std::string_view source)
{
    // Browsers ignore tabs and line breaks inside a URL and spaces around it; so must the check.
    std::string value;
    for (const char c : source) {
        if (c != '\t' && c != '\n' && c != '\r')
            value += c;
    }
    value = Trim(value);
    const std::string scheme = LowerText(SchemeOf(value));
    // No scheme means a plain path or a drive and is accepted. Others, such as "data" or
    // "javascript", are refused whole, before a part of them could pass for a file name.
    if (!scheme.empty() && scheme != "file" && scheme != "http" && scheme != "https")
        return {};
    // Cut before the separator search: in "a.png?from=/b" the slash of the query would otherwise
    // make "b" the name.
    const std::size_t query = value.find_first_of("?#");
    if (query != std::string::npos)
        value.resize(query);
    // base() of the reverse iterator is the position just after the last separator; with no
    // separator it is the beginning, so the whole value is the name.
    const auto separator = std::find_if(value.rbegin(), value.rend(), IsUrlSeparator);
    std::string name(separator.base(), value.end());
    // Directory references are not file names. The colon test catches "C:a.png", which has no
    // separator to cut the drive off.
    if (name == "." || name == ".." || name.find(':') != std::string::npos)
        return {};
    return name;
}

}  // namespace zelmora
