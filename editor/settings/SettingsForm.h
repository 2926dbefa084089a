#pragma once

#include "editor/options/PageLayout.h"
#include "editor/settings/EditorSettings.h"

#include <functional>
#include <string>
#include <vector>

namespace zelmora::editor {

// Asks the user for the page of the paper copy; false when the user cancels.
using PageLayoutEditor = std::function<bool(TPageLayout&)>;

// What the options dialog shows and keeps while it is open: a copy of the settings that the
// controls change, written back and saved only on OK.
class TSettingsForm {
public:
    static constexpr int kCategoryCount = 4;

    TSettingsForm(TEditorSettings& settings, PageLayoutEditor pageEditor);

    // Reads the file again, so that the dialog always opens with what the file holds.
    void Load();
    // Takes the values shown into the settings and writes them.
    void Accept();

    TSettingsValues& Values() { return values_; }
    const TSettingsValues& Values() const { return values_; }

    // The paper copy fonts by category: base, title, head, question heading.
    static const std::vector<std::string>& CategoryNames();
    static std::vector<std::string> SizeEntries();
    int Category() const { return category_; }
    void SetCategory(int category);
    const TFontSpec& CategoryFont() const;
    void SetFace(const std::string& face);
    void SetSize(int size);
    void SetStyle(bool bold, bool italic, bool underline);

    // The page is taken into the settings at once, so that the paper copy uses it even when the
    // dialog is then cancelled.
    bool EditPageLayout();

    static bool HintChoiceEnabled(bool mainHintOn) { return mainHintOn; }
    static int MainHintOf(bool mainHintOn, bool firstColumnOnly);
    static int ItemHintOf(bool on) { return on ? 2 : 0; }

private:
    TFontSpec& CategoryFontRef();

    TEditorSettings& settings_;
    PageLayoutEditor pageEditor_;
    TSettingsValues values_;
    int category_ = 0;
};

}  // namespace zelmora::editor
