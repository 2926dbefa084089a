#pragma once

#include "editor/settings/HintFonts.h"

#include <QPoint>
#include <QStringList>

#include <memory>

namespace zelmora {
class TTestParserObj;
}

namespace zelmora::editor {

class TEditorSettings;
class TMainFrm;
class TMyToolTip;

// The editor program: its long-lived objects made in order, the main window shown and the test named
// on the command line opened. The QApplication must exist first; the caller runs its event loop.
class TQuillaryApp {
public:
    // The settings in the user's folders.
    TQuillaryApp();
    // Other settings (tests).
    explicit TQuillaryApp(std::unique_ptr<TEditorSettings> settings);
    TQuillaryApp(const TQuillaryApp&) = delete;
    TQuillaryApp& operator=(const TQuillaryApp&) = delete;
    ~TQuillaryApp();

    // Shows the main window, says so when a test file schema in the folder is broken, and opens the first of
    // `arguments` (the program's own name left out); when that fails the message is shown and the new
    // empty test stays.
    void Start(const QStringList& arguments);

    TEditorSettings& Settings() { return *settings_; }
    TMainFrm& MainFrm() { return *mainFrm_; }
    // The tooltip of the main window's list.
    TMyToolTip& ToolTip() { return *toolTip_; }

private:
    // The description of the item or the cut-off cell under the pointer, with the item's remark;
    // nothing while the tooltip is up.
    void ShowListHint(const QPoint& globalPos, int row, int column);

    std::unique_ptr<TEditorSettings> settings_;
    std::unique_ptr<TTestParserObj> parser_;
    THintFonts hintFonts_;
    // Outlives the main window, whose hints it shows.
    std::unique_ptr<TMyToolTip> toolTip_;
    std::unique_ptr<TMainFrm> mainFrm_;
};

}  // namespace zelmora::editor
