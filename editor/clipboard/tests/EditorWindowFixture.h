#pragma once

#include "editor/main/MainFrm.h"
#include "editor/settings/EditorSettings.h"
#include "model/TestParserObj.h"

#include <QAction>
#include <QTreeWidget>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelmora::editor::testing {

// The picture that the first question of the fixture test shows.
inline const std::string kUsedPicture = "GIF89a-used";

// A test of three questions (the first shows used.gif), a section drawing on the first two and an
// empty one, a message about sections and one about the third question.
void WriteClipboardFixture(const std::filesystem::path& archive);

// One editor's main window with settings of its own below `home`, shown.
class TEditorWindow {
public:
    explicit TEditorWindow(const std::filesystem::path& home);
    ~TEditorWindow();

    TMainFrm& Frm() { return *frm_; }
    QTreeWidget& List() { return *frm_->findChild<QTreeWidget*>("ListView1"); }
    QAction& Action(const char* name) { return *frm_->findChild<QAction*>(name); }
    int Rows() { return List().topLevelItemCount(); }
    std::vector<int> SelectedRows();
    // Selects the rows with the list focused, as the author's clicks would.
    void Select(const std::vector<int>& rows);
    // Saves under `archive` through Save as; the archive's entries.
    std::map<std::string, std::string> SaveAs(const std::filesystem::path& archive);
    // The question as the test file writes it, in the XML library's spelling.
    std::string Written(int question);

private:
    TEditorSettings settings_;
    TTestParserObj parser_;
    std::unique_ptr<TMainFrm> frm_;
};

}  // namespace zelmora::editor::testing
