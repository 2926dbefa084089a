/*
 * Tests the pure functions that turn reported command states into what the tools show, and a font
 * dialog's result into commands. Two sample states, a caret and a mixed selection, are built as
 * maps and handed over through Lookup, so no browser or window is needed. Most tests run a table
 * of cases, each traced by its name or inputs so that a failure identifies its row. A new surface
 * command or a change in button order also changes the expected button strings.
 */
#include "editor/surface/EditToolsView.h"

#include <gtest/gtest.h>

#include <map>

namespace zelmora::editor {
namespace {

using States = std::map<std::string, TCommandState, std::less<>>;

// A surface's reported state; a command not given is disabled, as the surface reports it.
TCommandLookup Lookup(const States& states)
{
    // The map is captured by value because callers pass temporaries, which would be gone by the
    // time the lookup is called.
    return [states](std::string_view name) {
        // The transparent comparator std::less<> lets find take the string_view without building a
        // std::string.
        const auto found = states.find(name);
        return found == states.end() ? TCommandState{} : found->second;
    };
}

// The caret in bold, centred text of one face, size and colour.
States CaretInBoldCentredText()
{
    // Every command in the table starts enabled, off and without a value, and the lines below
    // change just those that differ at this caret. A command added to the table therefore appears
    // here as enabled.
    States states;
    for (const TCommandInfo& info : kSurfaceCommands)
        states[std::string(info.Name)] = TCommandState{true, false, std::nullopt};
    // A bare caret has nothing selected to copy or cut.
    states["Copy"] = {false, false, std::nullopt};
    states["Cut"] = {false, false, std::nullopt};
    states["Bold"].State = true;
    states["JustifyCenter"].State = true;
    states["FontName"].Value = "Liberation Serif";
    states["FontSize"].Value = "5";
    states["ForeColor"].Value = "rgb(0, 51, 153)";
    return states;
}

// A selection across two fonts, sizes and colours: the browser gives no value for them.
States MixedSelection()
{
    // Starting from the caret state keeps Bold and JustifyCenter on, so the two samples differ
    // only in the clipboard commands and the three missing values.
    States states = CaretInBoldCentredText();
    states["Copy"].Enabled = true;
    states["Cut"].Enabled = true;
    states["FontName"].Value.reset();
    states["FontSize"].Value.reset();
    states["ForeColor"].Value.reset();
    return states;
}

TEST(EditToolsView, FollowsTheCommandStateWhileTheSurfaceIsActive)
{
    struct Case {
        const char* name;
        States states;
        TEditToolsContext context;
        // Buttons: enabled and checked, in the surface's command order.
        std::string buttons;
        // One flag covers the font name, font size and colour controls, which must be enabled or
        // disabled together.
        bool boxesEnabled;
        // Separate from boxesEnabled: with no report from the page the boxes are disabled, yet
        // ShowValues stays true because the surface is active.
        bool showValues;
        std::optional<std::string> fontName;
        std::optional<std::string> fontSize;
        std::optional<std::uint32_t> color;
        bool pictureFormat;
        bool symbol;
    };
    // As the cases use them, the flags mean that the tools are active, that a symbol may be
    // inserted and that a picture is selected. A fourth, left out here, suppresses the font name
    // after a symbol was put in its own face.
    const TEditToolsContext focused{true, true, false};
    // The colour "rgb(0, 51, 153)" becomes 0x003399, since 51 is 0x33 and 153 is 0x99. In the case
    // with focus elsewhere the picture flag is set on purpose: inactivity must win over it. The
    // last case shows that the symbol action follows the context and not the page's report.
    const Case cases[] = {
        {"caret in bold centred text", CaretInBoldCentredText(), focused,
         "Copy:-- Cut:-- Paste:E- InsertImage:E- Bold:EC Italic:E- Underline:E- JustifyLeft:E- JustifyCenter:EC "
         "JustifyRight:E- Superscript:E- Subscript:E-",
         true, true, "Liberation Serif", "5", 0x003399u, false, true},
        {"mixed selection keeps the boxes and shows no colour", MixedSelection(), focused,
         "Copy:E- Cut:E- Paste:E- InsertImage:E- Bold:EC Italic:E- Underline:E- JustifyLeft:E- JustifyCenter:EC "
         "JustifyRight:E- Superscript:E- Subscript:E-",
         true, true, std::nullopt, std::nullopt, std::nullopt, false, true},
        {"a picture selected", CaretInBoldCentredText(), {true, true, true},
         "Copy:-- Cut:-- Paste:E- InsertImage:E- Bold:EC Italic:E- Underline:E- JustifyLeft:E- JustifyCenter:EC "
         "JustifyRight:E- Superscript:E- Subscript:E-",
         true, true, "Liberation Serif", "5", 0x003399u, true, true},
        {"typing in the font box: no symbol", CaretInBoldCentredText(), {true, false, false},
         "Copy:-- Cut:-- Paste:E- InsertImage:E- Bold:EC Italic:E- Underline:E- JustifyLeft:E- JustifyCenter:EC "
         "JustifyRight:E- Superscript:E- Subscript:E-",
         true, true, "Liberation Serif", "5", 0x003399u, false, false},
        {"a symbol just put in its own face: the font box keeps its face", CaretInBoldCentredText(),
         {true, true, false, true},
         "Copy:-- Cut:-- Paste:E- InsertImage:E- Bold:EC Italic:E- Underline:E- JustifyLeft:E- JustifyCenter:EC "
         "JustifyRight:E- Superscript:E- Subscript:E-",
         true, true, std::nullopt, "5", 0x003399u, false, true},
        {"focus elsewhere in the window disables all", CaretInBoldCentredText(), {false, false, true},
         "Copy:-- Cut:-- Paste:-- InsertImage:-- Bold:-- Italic:-- Underline:-- JustifyLeft:-- JustifyCenter:-- "
         "JustifyRight:-- Superscript:-- Subscript:--",
         false, false, std::nullopt, std::nullopt, std::nullopt, false, false},
        {"a page that has reported nothing", States{}, focused,
         "Copy:-- Cut:-- Paste:-- InsertImage:-- Bold:-- Italic:-- Underline:-- JustifyLeft:-- JustifyCenter:-- "
         "JustifyRight:-- Superscript:-- Subscript:--",
         false, true, std::nullopt, std::nullopt, std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TEditToolsView view = EditToolsView(Lookup(c.states), c.context);
        std::string buttons;
        // Joining the buttons into one string lets a single comparison catch a wrong flag, a wrong
        // order and a missing or extra button. An enabled, checked Bold adds "Bold:EC", and a
        // disabled, unchecked one "Bold:--".
        for (const TToolButtonView& button : view.Buttons) {
            buttons += (buttons.empty() ? "" : " ") + button.Command + ":" + (button.Enabled ? "E" : "-") +
                       (button.Checked ? "C" : "-");
        }
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(view.FontNameEnabled, c.boxesEnabled);
        EXPECT_EQ(view.FontSizeEnabled, c.boxesEnabled);
        EXPECT_EQ(view.ColorEnabled, c.boxesEnabled);
        EXPECT_EQ(view.ShowValues, c.showValues);
        EXPECT_EQ(view.FontName, c.fontName);
        EXPECT_EQ(view.FontSize, c.fontSize);
        EXPECT_EQ(view.Color, c.color);
        EXPECT_EQ(view.PictureFormatEnabled, c.pictureFormat);
        EXPECT_EQ(view.SymbolEnabled, c.symbol);
    }
}

// A command the page reports as "on" but that is not a toggle never shows checked.
TEST(EditToolsView, OnlyTogglesAreChecked)
{
    States states = CaretInBoldCentredText();
    states["Paste"].State = true;
    const TEditToolsView view = EditToolsView(Lookup(states), {true, true, false});
    EXPECT_FALSE(view.Button("Paste")->Checkable);
    EXPECT_FALSE(view.Button("Paste")->Checked);
    EXPECT_TRUE(view.Button("Bold")->Checkable);
    // FontName is a surface command but is shown in a box, so looking it up among the buttons
    // gives null.
    EXPECT_EQ(view.Button("FontName"), nullptr);
}

TEST(EditToolsView, PendingFontNameIsAppliedOnlyInTheActiveWindow)
{
    struct Case {
        bool pending;
        bool windowActive;
        const char* box;
        std::optional<std::string> applied;
    };
    // A name is applied only when it is pending, the window is active and the box holds more than
    // spaces. Each refused row breaks just one of these conditions, so a failure points to the
    // condition that was lost.
    const Case cases[] = {
        {true, true, "Liberation Serif", "Liberation Serif"},
        {true, false, "Liberation Serif", std::nullopt},
        {false, true, "Liberation Serif", std::nullopt},
        {true, true, "", std::nullopt},
        {true, true, "  ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pending << c.windowActive << "'" << c.box << "'");
        EXPECT_EQ(PendingFontNameToApply(c.pending, c.windowActive, c.box), c.applied);
    }
}

TEST(FontDialog, PresetComesFromTheCommandValues)
{
    States states = CaretInBoldCentredText();
    // Underline is switched on here so that the styles read on, off, on, which would expose a
    // preset that mixes up Bold and Italic or Italic and Underline.
    states["Underline"].State = true;
    TFontPreset preset = FontDialogPreset(Lookup(states));
    EXPECT_EQ(preset.Name, "Liberation Serif");
    EXPECT_EQ(preset.Size, "5");
    EXPECT_EQ(preset.Color, 0x003399u);
    EXPECT_TRUE(preset.Bold);
    EXPECT_FALSE(preset.Italic);
    EXPECT_TRUE(preset.Underline);

    // Values the browser can't give must stay empty in the preset, because the dialog's result is
    // later compared with it to find what changed.
    preset = FontDialogPreset(Lookup(MixedSelection()));
    EXPECT_EQ(preset.Name, std::nullopt);
    EXPECT_EQ(preset.Size, std::nullopt);
    EXPECT_EQ(preset.Color, std::nullopt);
}

// Confirming the font dialog changes only what the author changed in it: the browser reports the
// face, size and colour at the selection's start, and sending them back would flatten a selection
// of mixed fonts.
TEST(FontDialog, ConfirmingAppliesOnlyWhatTheAuthorChanged)
{
    // The fields run name, size, colour, bold, italic, underline. The untouched choice below
    // repeats these values, so each case made from it differs only by its own change.
    const TFontPreset start{"Liberation Serif", "3", 0x000000u, true, false, false};
    const TFontPreset mixed{std::nullopt, std::nullopt, std::nullopt, false, false, false};
    const TFontChoice untouched{"Liberation Serif", "3", 0x000000u, true, false, false};
    // Works on a copy, so one case's change can't leak into the next.
    const auto with = [&](auto change) {
        TFontChoice choice = untouched;
        change(choice);
        return choice;
    };
    struct Case {
        const char* name;
        TFontPreset preset;
        TFontChoice choice;
        std::vector<TSurfaceCommand> expected;
    };
    // Commands are expected in a fixed order: face, size, colour, then the styles. A style command
    // carries no value because it toggles, so taking bold off and putting it on both send "Bold",
    // and sending it for an unchanged style would reverse that style. With no preset value, any
    // chosen value counts as a change: size "2" over a mixed selection sends FontSize alone.
    const Case cases[] = {
        {"nothing changed", start, untouched, {}},
        {"the same face in other letter case", start, with([](TFontChoice& c) { c.Name = "liberation serif"; }), {}},
        {"only the size", start, with([](TFontChoice& c) { c.Size = "6"; }), {{"FontSize", "6"}}},
        {"face and colour", start, with([](TFontChoice& c) {
             c.Name = "DejaVu Sans";
             c.Color = 0xFF0000u;
         }),
         {{"FontName", "DejaVu Sans"}, {"ForeColor", "#ff0000"}}},
        {"bold taken off, italic and underline put on", start, with([](TFontChoice& c) {
             c.Bold = false;
             c.Italic = true;
             c.Underline = true;
         }),
         {{"Bold", std::nullopt}, {"Italic", std::nullopt}, {"Underline", std::nullopt}}},
        {"a half-checked style is left alone", start, with([](TFontChoice& c) { c.Bold.reset(); }), {}},
        {"mixed selection, nothing chosen", mixed, TFontChoice{std::nullopt, std::nullopt, std::nullopt, false, false, false},
         {}},
        {"mixed selection, size chosen", mixed,
         TFontChoice{std::nullopt, "2", std::nullopt, false, false, false}, {{"FontSize", "2"}}},
        {"mixed selection, every value chosen", mixed, TFontChoice{"DejaVu Sans", "2", 0x00FF00u, true, false, false},
         {{"FontName", "DejaVu Sans"}, {"FontSize", "2"}, {"ForeColor", "#00ff00"}, {"Bold", std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The vectors are compared whole, so a surplus command fails the case just as a missing
        // one does.
        EXPECT_EQ(FontDialogCommands(c.preset, c.choice), c.expected);
    }
}

}  // namespace
}  // namespace zelmora::editor
