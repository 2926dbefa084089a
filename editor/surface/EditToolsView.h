#pragma once

#include "editor/dialogs/SelectFont.h"
#include "editor/surface/CommandTable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::editor {

// The surface's command state as the tools read it.
using TCommandLookup = std::function<TCommandState(std::string_view name)>;

// Where the window's focus stands when the tools refresh.
struct TEditToolsContext {
    // The window's active control is the surface or its formatting tool bar (a font box being typed in).
    bool SurfaceActive = false;
    // The surface itself is the active control.
    bool SurfaceFocused = false;
    bool PictureSelected = false;
    // A symbol was put in its own face: the font box keeps the face typing goes on in.
    bool PendingFontName = false;
};

struct TToolButtonView {
    std::string Command;
    bool Enabled = false;
    bool Checkable = false;
    bool Checked = false;

    bool operator==(const TToolButtonView&) const = default;
};

// What the formatting tools show for one command state.
struct TEditToolsView {
    // Every command button, in the surface's command order.
    std::vector<TToolButtonView> Buttons;
    bool FontNameEnabled = false;
    bool FontSizeEnabled = false;
    bool ColorEnabled = false;
    // False: the boxes and the palette keep what they show.
    bool ShowValues = false;
    // Nothing: the box keeps what it shows (a selection of mixed fonts or sizes).
    std::optional<std::string> FontName;
    std::optional<std::string> FontSize;
    // Nothing: no colour.
    std::optional<std::uint32_t> Color;
    bool PictureFormatEnabled = false;
    bool SymbolEnabled = false;

    const TToolButtonView* Button(std::string_view command) const;
};

TEditToolsView EditToolsView(const TCommandLookup& commands, const TEditToolsContext& context);

// The face the next refresh re-applies to typing after a symbol was put in its own font: only while
// the window is the active one, and never an empty face.
std::optional<std::string> PendingFontNameToApply(bool pending, bool windowActive, const std::string& boxText);

// One command for the surface.
struct TSurfaceCommand {
    std::string Name;
    std::optional<std::string> Value;

    bool operator==(const TSurfaceCommand&) const = default;
};

// What the font dialog opens with: the values the selection reports.
struct TFontPreset {
    std::optional<std::string> Name;
    std::optional<std::string> Size;
    std::optional<std::uint32_t> Color;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

TFontPreset FontDialogPreset(const TCommandLookup& commands);

// The commands that apply the author's choice. The browser reports the face, size and colour where
// the selection starts, so a value equal to the preset is the selection's own, not the author's, and
// applying it would flatten a selection of mixed fonts: only values the author changed are sent.
// The style commands toggle, so they are sent only when the choice differs from the state read.
std::vector<TSurfaceCommand> FontDialogCommands(const TFontPreset& preset, const TFontChoice& choice);

}  // namespace zelmora::editor
