/*
 * Works out how the formatting tools should look from the command states and the window's focus,
 * and which commands a font dialog's answer calls for. The functions touch no widget and no page:
 * states come through the lookup they are given, and the caller applies the result.
 * FontDialogPreset and FontDialogCommands belong together, since the choice must be compared with
 * the very preset the dialog was opened with.
 */
#include "editor/surface/EditToolsView.h"

#include "platform/Utf8Text.h"

namespace zelmora::editor {

const TToolButtonView* TEditToolsView::Button(std::string_view command) const
{
    for (const TToolButtonView& button : Buttons) {
        if (button.Command == command)
            return &button;
    }
    return nullptr;
}

TEditToolsView EditToolsView(const TCommandLookup& commands, const TEditToolsContext& context)
{
    TEditToolsView view;
    for (const TCommandInfo& info : kSurfaceCommands) {
        if (info.Kind == TCommandKind::Value)
            continue;
        const TCommandState state = commands(info.Name);
        // A button is listed even while the surface is inactive, but then stays disabled and
        // unchecked.
        TToolButtonView button{std::string(info.Name), false, info.Kind == TCommandKind::Toggle, false};
        if (context.SurfaceActive) {
            button.Enabled = state.Enabled;
            button.Checked = button.Checkable && state.State;
        }
        view.Buttons.push_back(button);
    }
    view.SymbolEnabled = context.SurfaceFocused;
    // Returning here leaves ShowValues false, so the boxes keep their text while the focus is
    // elsewhere.
    if (!context.SurfaceActive)
        return view;
    const TCommandState fontName = commands("FontName");
    const TCommandState fontSize = commands("FontSize");
    const TCommandState foreColor = commands("ForeColor");
    view.FontNameEnabled = fontName.Enabled;
    view.FontSizeEnabled = fontSize.Enabled;
    view.ColorEnabled = foreColor.Enabled;
    view.ShowValues = true;
    if (!context.PendingFontName)
        view.FontName = fontName.Value;
    view.FontSize = fontSize.Value;
    view.Color = foreColor.Value ? ColorFromCommandValue(*foreColor.Value) : std::nullopt;
    view.PictureFormatEnabled = context.PictureSelected;
    return view;
}

std::optional<std::string> PendingFontNameToApply(bool pending, bool windowActive, const std::string& boxText)
{
    // The text is trimmed for the test alone; it is returned as typed.
    if (!pending || !windowActive || Trim(boxText).empty())
        return std::nullopt;
    return boxText;
}

TFontPreset FontDialogPreset(const TCommandLookup& commands)
{
    TFontPreset preset;
    preset.Name = commands("FontName").Value;
    preset.Size = commands("FontSize").Value;
    if (const std::optional<std::string> color = commands("ForeColor").Value)
        preset.Color = ColorFromCommandValue(*color);
    preset.Bold = commands("Bold").State;
    preset.Italic = commands("Italic").State;
    preset.Underline = commands("Underline").State;
    return preset;
}

std::vector<TSurfaceCommand> FontDialogCommands(const TFontPreset& preset, const TFontChoice& choice)
{
    std::vector<TSurfaceCommand> result;
    // Faces are compared without regard to case: "arial" against a preset "Arial" sends nothing.
    // Without a preset face, a chosen one is sent.
    if (choice.Name && (!preset.Name || LowerText(*choice.Name) != LowerText(*preset.Name)))
        result.push_back({"FontName", choice.Name});
    if (choice.Size && choice.Size != preset.Size)
        result.push_back({"FontSize", choice.Size});
    if (choice.Color && choice.Color != preset.Color)
        result.push_back({"ForeColor", ColorCommandValue(*choice.Color)});
    const auto toggle = [&](const char* name, std::optional<bool> chosen, bool read) {
        // With Bold read as true, a choice of false sends Bold once, which switches it off; a
        // choice of true sends nothing.
        if (chosen && *chosen != read)
            result.push_back({name, std::nullopt});
    };
    toggle("Bold", choice.Bold, preset.Bold);
    toggle("Italic", choice.Italic, preset.Italic);
    toggle("Underline", choice.Underline, preset.Underline);
    return result;
}

}  // namespace zelmora::editor
