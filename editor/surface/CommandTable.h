#pragma once

#include <QVariantMap>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora::editor {

// How a window shows a command: enabled only, enabled and on or off, or enabled with a value.
enum class TCommandKind : std::uint8_t { EnabledOnly, Toggle, Value };

struct TCommandInfo {
    std::string_view Name;
    TCommandKind Kind;
};

// The commands whose state the editing surface keeps, in the order the windows refresh them.
inline constexpr std::array<TCommandInfo, 15> kSurfaceCommands = {{
    {"Copy", TCommandKind::EnabledOnly},
    {"Cut", TCommandKind::EnabledOnly},
    {"Paste", TCommandKind::EnabledOnly},
    {"InsertImage", TCommandKind::EnabledOnly},
    {"Bold", TCommandKind::Toggle},
    {"Italic", TCommandKind::Toggle},
    {"Underline", TCommandKind::Toggle},
    {"JustifyLeft", TCommandKind::Toggle},
    {"JustifyCenter", TCommandKind::Toggle},
    {"JustifyRight", TCommandKind::Toggle},
    {"Superscript", TCommandKind::Toggle},
    {"Subscript", TCommandKind::Toggle},
    {"FontName", TCommandKind::Value},
    {"FontSize", TCommandKind::Value},
    {"ForeColor", TCommandKind::Value},
}};

// The state of one command as the page last reported it. A value the page could not give (a
// selection that mixes fonts, sizes or colours) is empty.
struct TCommandState {
    bool Enabled = false;
    bool State = false;
    std::optional<std::string> Value;

    bool operator==(const TCommandState&) const = default;
};

// The last command state the page pushed, so that a window's refresh never waits for the page.
class TCommandCache {
public:
    // Takes the page's report: command name to {enabled, state, value}.
    void Update(const QVariantMap& commands);
    // A command the page has not reported is disabled.
    TCommandState Get(std::string_view name) const;

private:
    std::map<std::string, TCommandState, std::less<>> states_;
};

// The colour of a "ForeColor" value as 0xRRGGBB: the browser reports "rgb(r, g, b)" or "#rrggbb";
// anything else is no colour.
std::optional<std::uint32_t> ColorFromCommandValue(std::string_view value);
// The "ForeColor" value that sets the colour 0xRRGGBB.
std::string ColorCommandValue(std::uint32_t rgb);

}  // namespace zelmora::editor
