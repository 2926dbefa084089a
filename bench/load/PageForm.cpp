/*
 * Reads test pages by plain text search, without building a tree, and makes the body of the next
 * post from them. NextTag steps through the start tags of interest and AttributeOf takes values
 * out of a tag's text; the public functions are loops over these two. Nothing is kept between
 * calls. Tags are views into the page, so the page's text must outlive them, while the results are
 * strings of their own.
 */
#include "PageForm.h"

#include "server/http/UrlEncoding.h"

#include <optional>
#include <set>
#include <vector>

namespace zelmora::load {

namespace {

constexpr std::string_view kNextButton = "name=\"CMD/NEXT\"";
constexpr std::string_view kAnswerField = "ANSW/";

// The value of an attribute inside one tag's text, entities of the style's output undone.
std::string AttributeOf(std::string_view tag, std::string_view name)
{
    // The space before the name keeps "name" from matching inside "data-name", and the quote after
    // the equals sign means only double-quoted values are found.
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos)
        return {};
    const std::size_t start = at + key.size();
    // Without a closing quote the length comes out larger than what is left, and substr cuts it
    // down to the end of the tag.
    const std::string_view raw = tag.substr(start, tag.find('"', start) - start);
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::string_view rest = raw.substr(i);
        // Each branch moves `i` one short of the entity's length, because the loop adds the last
        // step. The text is decoded in one pass, so "&amp;lt;" gives "&lt;" and not "<".
        if (rest.starts_with("&amp;"))
            value += '&', i += 4;
        else if (rest.starts_with("&quot;"))
            value += '"', i += 5;
        else if (rest.starts_with("&lt;"))
            value += '<', i += 3;
        else if (rest.starts_with("&gt;"))
            value += '>', i += 3;
        else
            value += raw[i];
    }
    return value;
}

// `text` runs from '<' to '>' inclusive. `end` is the offset just after it in the searched text,
// from where the next search goes on.
struct Tag {
    std::string_view name;
    std::string_view text;
    std::size_t end = 0;
};

// The next start tag among `names` at or after `from`.
std::optional<Tag> NextTag(std::string_view html, std::size_t from, const std::vector<std::string_view>& names)
{
    for (std::size_t at = html.find('<', from); at != std::string_view::npos; at = html.find('<', at + 1)) {
        for (const std::string_view name : names) {
            const std::string_view rest = html.substr(at + 1);
            // The space after the name rules out longer tag names that begin the same way, and
            // also passes over tags without attributes, such as a bare "<option>".
            if (rest.starts_with(name) && rest.size() > name.size() && (rest[name.size()] == ' ')) {
                const std::size_t end = html.find('>', at);
                if (end == std::string_view::npos)
                    return std::nullopt;
                return Tag{name, html.substr(at, end - at + 1), end + 1};
            }
        }
    }
    return std::nullopt;
}

}  // namespace

bool HasNextButton(std::string_view html) { return html.find(kNextButton) != std::string_view::npos; }

std::string AskedQuestion(std::string_view html)
{
    std::size_t from = 0;
    while (const auto tag = NextTag(html, from, {"input", "select"})) {
        from = tag->end;
        const std::string name = AttributeOf(tag->text, "name");
        // With the name "ANSW/a/q7/2" the search starts at offset 5 and finds the slash at 6; the
        // next one is at 9, so the result is "q7". Without the last part the question runs to the
        // end of the name.
        if (!name.starts_with(kAnswerField))
            continue;
        // ANSW/<answer code>/<question>[/<answer>]
        const std::size_t question = name.find('/', kAnswerField.size());
        if (question == std::string::npos)
            return {};
        const std::size_t end = name.find('/', question + 1);
        return name.substr(question + 1, end == std::string::npos ? std::string::npos : end - question - 1);
    }
    return {};
}

std::string PageToken(std::string_view html)
{
    // A form's hidden field, else a link's query.
    for (auto tag = NextTag(html, 0, {"input"}); tag; tag = NextTag(html, tag->end, {"input"})) {
        if (AttributeOf(tag->text, "name") == "token")
            return AttributeOf(tag->text, "value");
    }
    for (const std::string_view start : {"?token=", "&amp;token="}) {
        // A link's token ends at the next '&' or at the quote closing the attribute. "?token=" is
        // looked for in the whole page before "&amp;token=" is tried.
        if (const std::size_t at = html.find(start); at != std::string_view::npos) {
            const std::size_t from = at + start.size();
            return std::string(html.substr(from, html.find_first_of("\"&", from) - from));
        }
    }
    return {};
}

std::string AnswerForm(std::string_view html)
{
    std::string form;
    const auto add = [&form](std::string_view name, std::string_view value) {
        if (!form.empty())
            form += '&';
        form += http::PercentEncode(name) + "=" + http::PercentEncode(value);
    };
    // Names of the radio groups already answered. The buttons of a group share one name, so only
    // the first insert succeeds and the later buttons add nothing.
    std::set<std::string> chosen;
    std::size_t from = 0;
    while (const auto tag = NextTag(html, from, {"input", "select"})) {
        from = tag->end;
        const std::string name = AttributeOf(tag->text, "name");
        if (name == "token")
            add(name, AttributeOf(tag->text, "value"));
        if (!name.starts_with(kAnswerField))
            continue;
        if (tag->name == "select") {
            // The search for options stops at this list's closing tag, so a list without a usable
            // option can't take one from the next list.
            const std::size_t close = html.find("</select>", from);
            std::size_t optionFrom = from;
            // The cut text still begins at the start of the page, so offsets found in it are valid
            // in `html` too. If there is no closing tag, substr leaves the page whole.
            while (const auto option = NextTag(html.substr(0, close), optionFrom, {"option"})) {
                optionFrom = option->end;
                // An option with an empty value is passed over; a list that has no other kind
                // sends no field.
                if (const std::string value = AttributeOf(option->text, "value"); !value.empty()) {
                    add(name, value);
                    break;
                }
            }
            continue;
        }
        const std::string type = AttributeOf(tag->text, "type");
        if (type == "radio") {
            if (chosen.insert(name).second)
                add(name, AttributeOf(tag->text, "value"));
        } else if (type == "checkbox") {
            add(name, AttributeOf(tag->text, "value"));
        } else {
            // Any other input lands here, whatever its type. The two answers fit what
            // SchoolFolder's test asks for: a number from 1 to 2, and a word ending in «ость».
            add(name, AttributeOf(tag->text, "inputmode") == "decimal" ? "1,5" : "радость");
        }
    }
    add("CMD/NEXT", "1");
    return form;
}

}  // namespace zelmora::load
