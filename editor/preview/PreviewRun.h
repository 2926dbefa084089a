#pragma once

#include "editor/preview/PostFields.h"

#include <string>
#include <vector>

namespace zelmora {
class TTestDoc;
}

namespace zelmora::editor {

// The preview's run of the open test: started with the chosen display mode and level, fed the posted
// answers and commands, and turned into its report. The run state stays with the document.
class TPreviewRun {
public:
    // The settings' mode (0-2) and level choice (0-3); values outside those ranges, which only a
    // hand-edited settings file holds, take the first entry.
    TPreviewRun(TTestDoc& document, int runMode, int runLevel);

    // The level the run starts at for a level choice: "Авто" -1, then 2, 1, 0 from the easiest.
    static int DocumentLevel(int levelChoice);

    int PreviewMode() const { return mode_; }
    int PreviewLevel() const { return level_; }
    // Lasts as long as the preview; the settings are not changed.
    void Choose(int mode, int levelChoice);

    // When the window shows: remembers whether the test had sections of its own.
    void Show();
    // A fresh run with the chosen mode and level, at its first page.
    void Reload();
    void Report();
    // Passes the answers to the run and moves on as the post asks; true when the page has changed
    // and must be shown again. Raises EConvertError when a question is named by no number.
    bool HandlePost(const TPost& post);
    // When the window closes: a test without sections loses the one the run added.
    void Close();

    const std::vector<std::string>& Page() const;

private:
    TTestDoc& document_;
    int mode_;
    int level_;
    bool hadSections_ = true;
};

}  // namespace zelmora::editor
