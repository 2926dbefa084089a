/*
 * Provides what the page settings share: the ";"-separated text forms of fonts and selections, and
 * the parameter list for the style sheet. A derived class registers its elements with AddElement,
 * then stores the selection through FieldsText and restores it through SelectFields. GetXslParams
 * writes the element flags first and then calls AddStyleParams, where the derived class adds its
 * own lines through AddParam and AddFontParams to the same list.
 */
#include "console/settings/ViewObjectSettings.h"

#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/Utf8Text.h"

#include <algorithm>
#include <charconv>

namespace zelmora::console {

void SplitBySemicolon(std::string_view text, std::vector<std::string>& parts)
{
    if (text.empty())
        return;
    // A closing ";" lets the loop treat the last part like the others. "a;b" and "a;b;" therefore
    // both give two parts, while "a;;b" gives three with an empty one in the middle.
    std::string whole(text);
    if (!whole.ends_with(';'))
        whole += ';';
    std::size_t start = 0;
    for (std::size_t end = whole.find(';'); end != std::string::npos; end = whole.find(';', start)) {
        parts.push_back(Trim(std::string_view(whole).substr(start, end - start)));
        start = end + 1;
    }
}

std::string FontToString(const TReportFont& font)
{
    std::string text = font.Name + ";" + std::to_string(font.Size);
    if (font.Bold)
        text += ";b";
    if (font.Italic)
        text += ";i";
    if (font.Underline)
        text += ";u";
    return text;
}

TReportFont StringToFont(std::string_view text)
{
    std::vector<std::string> parts;
    SplitBySemicolon(text, parts);
    int size = 0;
    // With fewer than two parts there is no parts[1] to read, so a ready-made error takes the
    // place of the parse. The check below tests ec first and so does not reach parts[1] either.
    const auto parsed = parts.size() < 2 ? std::from_chars_result{nullptr, std::errc::invalid_argument}
                                         : std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), size);
    // from_chars stops at the first character that is not a digit and still reports success, so
    // "12pt" is caught only by comparing the end pointer.
    if (parsed.ec != std::errc{} || parsed.ptr != parts[1].data() + parts[1].size())
        throw Error("cannot read font '" + std::string(text) + "'");
    TReportFont font{parts[0], size};
    for (std::size_t i = 2; i < parts.size(); ++i) {
        if (SameTextNoCase(parts[i], "b"))
            font.Bold = true;
        else if (SameTextNoCase(parts[i], "i"))
            font.Italic = true;
        else if (SameTextNoCase(parts[i], "u"))
            font.Underline = true;
    }
    return font;
}

TSOSetElement& TViewObjectSettings::AddElement(std::string_view key, std::string_view caption)
{
    // The reference points into the vector, and a later AddElement may move the elements, so it
    // should be used before the next one is added.
    return Elements.emplace_back(TSOSetElement{std::string(caption), std::string(key), false, {}});
}

const std::vector<std::string>& TViewObjectSettings::GetXslParams()
{
    // The returned reference is to this same vector, so lines a caller got earlier change with the
    // next call.
    xslParams_.clear();
    for (const TSOSetElement& element : Elements)
        AddParam(element.Key, element.Selected ? "1" : "0");
    AddStyleParams();
    return xslParams_;
}

void TViewObjectSettings::AddParam(std::string_view name, std::string_view value)
{
    xslParams_.push_back(std::string(name) + "=" + std::string(value));
}

void TViewObjectSettings::AddFontParams(std::string_view prefix, const TReportFont& font)
{
    const std::string p(prefix);
    AddParam(p + "_name", font.Name);
    AddParam(p + "_size", std::to_string(font.Size));
    AddParam(p + "_weight", font.Bold ? "bold" : "normal");
    AddParam(p + "_style", font.Italic ? "italic" : "normal");
    AddParam(p + "_decoration", font.Underline ? "underline" : "none");
    // The style sheets split this on blanks; an underlined font ends without one.
    AddParam(p + "_xpd_style", std::string(font.Bold ? "b " : "nb ") + (font.Italic ? "i " : "ni ") +
                                   (font.Underline ? "u" : "nu "));
}

std::string TViewObjectSettings::FieldsText() const
{
    std::string text;
    for (std::size_t i = 0; i < Elements.size(); ++i)
        if (Elements[i].Selected)
            text += (text.empty() ? "" : ";") + std::to_string(i);
    return text;
}

void TViewObjectSettings::SelectFields(std::string_view text)
{
    std::vector<std::string> parts;
    SplitBySemicolon(text, parts);
    // Indexes are compared as text: "02" does not select element 2, and a number past the last
    // element matches nothing.
    for (std::size_t i = 0; i < Elements.size(); ++i)
        Elements[i].Selected = std::find(parts.begin(), parts.end(), std::to_string(i)) != parts.end();
}

TReportFont TViewObjectSettings::ReadFont(const IniFile& ini, std::string_view section, std::string_view key,
                                          std::string_view defaultText)
{
    try {
        return StringToFont(ini.ReadString(section, key, defaultText));
    } catch (const Error&) {
        // The default is parsed outside the try block, so an unreadable default still raises Error
        // to the caller.
        return StringToFont(defaultText);
    }
}

}  // namespace zelmora::console
