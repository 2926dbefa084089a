/*
 * Turns attribute text into numbers, colours, alignments and font flags. The readers share no
 * state and report no errors: a value that does not read gives the caller's fallback, 0 from
 * SizeValue, or an untouched flag from ApplyFontStyle. Words are compared case-sensitively, so
 * "Red" or "Left" counts as unreadable.
 */
#include "print/PrintAttributes.h"

#include "platform/NumberText.h"
#include "platform/Utf8Text.h"

#include <array>
#include <cctype>
#include <utility>

namespace zelmora::print {

int IntegerOr(std::optional<std::string_view> value, int fallback)
{
    if (!value)
        return fallback;
    return TryParseInt(*value).value_or(fallback);
}

int SizeValue(std::string_view value)
{
    const std::string text = Trim(value);
    if (text.empty())
        return 0;
    if (text.back() == '%') {
        const auto percent = TryParseInt(std::string_view(text).substr(0, text.size() - 1));
        // The sign tells percentages from pixels, so "0%" ends up the same as no size at all.
        return percent ? -*percent : 0;
    }
    return TryParseInt(text).value_or(0);
}

Rgb ColorOr(std::optional<std::string_view> value, Rgb fallback)
{
    if (!value)
        return fallback;
    const std::string text = Trim(*value);
    if (text.empty())
        return fallback;
    if (text[0] == '#') {
        // Digits after the sixth are ignored and not checked: "#FF000080" reads as FF0000.
        const std::string digits = text.substr(1, 6);
        if (digits.empty())
            return fallback;
        for (const char c : digits)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return fallback;
        Rgb rgb = 0;
        // A short value shortens the pairs from the end: "#F80" reads as F8, 0, nothing.
        for (int pair = 0; pair < 3; ++pair) {
            // substr throws when it starts past the end, so the start is capped: for "#F" the
            // second pair starts at 1, is empty and counts as 0.
            const std::string part = digits.substr(std::min<std::size_t>(pair * 2, digits.size()), 2);
            const unsigned channel = part.empty() ? 0 : std::stoul(part, nullptr, 16);
            rgb = (rgb << 8) | channel;
        }
        return rgb;
    }
    static constexpr std::array<std::pair<std::string_view, Rgb>, 16> names{{
        {"black", 0x000000}, {"gray", 0x808080}, {"silver", 0xC0C0C0}, {"white", 0xFFFFFF},
        {"red", 0xFF0000}, {"fuchsia", 0xFF00FF}, {"maroon", 0x800000}, {"purple", 0x800080},
        {"navy", 0x000080}, {"blue", 0x0000FF}, {"aqua", 0x00FFFF}, {"green", 0x008000},
        {"lime", 0x00FF00}, {"teal", 0x008080}, {"yellow", 0xFFFF00}, {"olive", 0x808000},
    }};
    for (const auto& [name, rgb] : names)
        if (text == name)
            return rgb;
    return fallback;
}

int AlignOr(std::optional<std::string_view> value, int current)
{
    // An absent value equals none of the words, so it falls through to `current` without a test of
    // its own.
    if (value == "left")
        return kLeft;
    if (value == "center")
        return kCenter;
    if (value == "right")
        return kRight;
    return current;
}

VAlign VAlignOr(std::optional<std::string_view> value, VAlign current)
{
    if (value == "top")
        return VAlign::Top;
    if (value == "middle")
        return VAlign::Middle;
    if (value == "bottom")
        return VAlign::Bottom;
    return current;
}

void ApplyFontStyle(std::string_view codes, TextStyle& style)
{
    auto has = [&](std::string_view code) { return codes.find(code) != std::string_view::npos; };
    auto apply = [&](bool& flag, std::string_view on, std::string_view off) {
        // Off has to be tested first, because "nb" also contains "b" and would otherwise switch
        // bold on. With neither code present the flag keeps its value.
        if (has(off))
            flag = false;
        else if (has(on))
            flag = true;
    };
    apply(style.bold, "b", "nb");
    apply(style.italic, "i", "ni");
    apply(style.underline, "u", "nu");
}

PictureAlign PictureAlignOr(std::optional<std::string_view> value, PictureAlign current)
{
    if (value == "baseline")
        return PictureAlign::Baseline;
    if (value == "middle")
        return PictureAlign::Middle;
    // PictureAlign has no separate values for "texttop" and "absbottom", so they share Top and
    // Bottom.
    if (value == "top" || value == "texttop")
        return PictureAlign::Top;
    if (value == "bottom" || value == "absbottom")
        return PictureAlign::Bottom;
    if (value == "absmiddle")
        return PictureAlign::AbsMiddle;
    return current;
}

}  // namespace zelmora::print
