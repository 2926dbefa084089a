/*
 * Keeps the command states reported by the page for lookup by name, and converts colours between
 * the browser's text and 0xRRGGBB numbers.
 */
#include "editor/surface/CommandTable.h"

#include <charconv>
#include <cstdio>
#include <regex>

namespace zelmora::editor {

void TCommandCache::Update(const QVariantMap& commands)
{
    // Merges the report: commands it does not mention keep their earlier state.
    for (auto it = commands.begin(); it != commands.end(); ++it) {
        const QVariantMap report = it.value().toMap();
        TCommandState state;
        state.Enabled = report.value("enabled").toBool();
        state.State = report.value("state").toBool();
        const QVariant value = report.value("value");
        // A null value leaves Value empty, which differs from an empty string.
        if (value.isValid() && !value.isNull())
            state.Value = value.toString().toStdString();
        states_[it.key().toStdString()] = std::move(state);
    }
}

TCommandState TCommandCache::Get(std::string_view name) const
{
    const auto found = states_.find(name);
    return found == states_.end() ? TCommandState{} : found->second;
}

std::optional<std::uint32_t> ColorFromCommandValue(std::string_view value)
{
    // An alpha part is accepted only when it is 1, with or without zero decimals, so translucent
    // colours give no result.
    static const std::regex rgb(R"(^\s*rgba?\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*(,\s*1(\.0*)?\s*)?\)\s*$)",
                                std::regex::icase);
    static const std::regex hex(R"(^\s*#([0-9a-fA-F]{6})\s*$)");
    const std::string text(value);
    std::smatch match;
    if (std::regex_match(text, match, rgb)) {
        std::uint32_t color = 0;
        for (int part = 1; part <= 3; ++part) {
            const int channel = std::stoi(match[part].str());
            // Three digits allow up to 999, so the range is checked here.
            if (channel > 255)
                return std::nullopt;
            // For rgb(255, 128, 0) the value grows from 0xFF to 0xFF80 to 0xFF8000.
            color = (color << 8) | static_cast<std::uint32_t>(channel);
        }
        return color;
    }
    if (std::regex_match(text, match, hex)) {
        std::uint32_t color = 0;
        const std::string digits = match[1].str();
        std::from_chars(digits.data(), digits.data() + digits.size(), color, 16);
        return color;
    }
    return std::nullopt;
}

std::string ColorCommandValue(std::uint32_t rgb)
{
    // Holds the hash, six digits and the terminating zero; the mask below keeps the number to six
    // digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFFu);
    return text;
}

}  // namespace zelmora::editor
