#pragma once

#include <QStringList>

#include <memory>

namespace zelmora {
class TTestParserObj;
}

namespace zelmora::editor {

class TEditorSettings;
class TMainFrm;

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

    // Shows the main window and opens the first of `arguments` (the program's own name left out);
    // when that fails the message is shown and the new empty test stays.
    void Start(const QStringList& arguments);

    TEditorSettings& Settings() { return *settings_; }
    TMainFrm& MainFrm() { return *mainFrm_; }

private:
    std::unique_ptr<TEditorSettings> settings_;
    std::unique_ptr<TTestParserObj> parser_;
    std::unique_ptr<TMainFrm> mainFrm_;
};

}  // namespace zelmora::editor
