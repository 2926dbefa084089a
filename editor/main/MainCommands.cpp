/*
 * Makes the main window's decisions on plain values: captions, the rows to remove or select, the
 * commands to enable and the question about unsaved changes. No widget is touched here;
 * AskSaveChanges acts through the hooks it is given. ClipboardItemType and CommandStates use the
 * same clipboard numbers, so they must change together.
 */
#include "editor/main/MainCommands.h"

#include "platform/Random.h"

#include <algorithm>
#include <filesystem>

namespace zelmora::editor {

std::string FileNamePart(const std::string& fileName)
{
    return std::filesystem::path(fileName).filename().string();
}

std::string MainTitle(const std::string& testName, const std::string& fileName, const std::string& internalName)
{
    const std::string name = testName.empty() ? std::string(kNoTestName) : testName;
    return name + " (" + FileNamePart(fileName) + ") - " + internalName;
}

std::string StatusText(int rows)
{
    return "Всего элементов: " + std::to_string(rows);
}

// Rows 5, 2, 2 are sorted and made unique as 2, 5. Deletes then holds 2, 4, because removing row 2
// moves row 5 up, so the deletions must run in that order. SelectRow is the first row, 2, or for a
// cut the last, 5, in the numbering before the removal.
TRemovalPlan PlanRemoval(std::vector<int> selectedRows, bool cut)
{
    std::sort(selectedRows.begin(), selectedRows.end());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    TRemovalPlan plan;
    plan.Rows = selectedRows;
    int deleted = 0;
    for (int row : selectedRows) {
        plan.Deletes.push_back(row - deleted);
        if (deleted == 0 || cut)
            plan.SelectRow = row;
        ++deleted;
    }
    return plan;
}

// With row 1 selected among 4 items, 2 pasted items take rows 1 to 2; with nothing selected (-1)
// they go to the end, rows 4 to 5.
TPasteSelection PasteSelection(int lastSelected, int itemsBefore, int pasted)
{
    TPasteSelection selection;
    selection.At = lastSelected >= 0 ? lastSelected : itemsBefore;
    selection.First = selection.At;
    const int rows = itemsBefore + pasted;
    selection.Last = std::min(selection.At + pasted - 1, rows - 1);
    return selection;
}

int ClipboardItemType(TItemKind kind)
{
    switch (kind) {
    case TItemKind::Question:
        return 1;
    case TItemKind::Section:
        return 2;
    case TItemKind::Message:
        return 4;
    }
    // Reached only for a value outside the enumeration; 0 matches none of the paste tests in
    // CommandStates.
    return 0;
}

TCommandStates CommandStates(const TCommandInputs& in)
{
    TCommandStates states;
    const bool selected = in.Selected > 0;
    states.NewItems = in.Editors;
    states.Edit = in.Editors && selected;
    states.Delete = selected;
    // Copy and cut also need the focus in the list, while Delete needs only a selection.
    states.Copy = in.Clipboard && in.ListFocused && selected;
    states.Cut = states.Copy;
    if (in.Clipboard) {
        switch (in.Mode) {
        case TItemKind::Question:
            // Kind 3 can be pasted in both the question and section modes, but only the section
            // mode also enables PasteAdvanced for it.
            states.Paste = in.ClipboardKind == 1 || in.ClipboardKind == 3;
            break;
        case TItemKind::Section:
            states.Paste = in.ClipboardKind == 2 || in.ClipboardKind == 3;
            states.PasteAdvanced = in.ClipboardKind == 3;
            break;
        case TItemKind::Message:
            states.Paste = in.ClipboardKind == 4;
            break;
        }
    }
    states.Search = in.Search && in.Rows > 0;
    states.Import = in.Import;
    states.Run = in.Preview;
    states.PaperCopy = in.PaperCopy;
    states.HelpContents = in.Help;
    return states;
}

std::filesystem::path HelpPage(const std::filesystem::path& programFolder)
{
    return programFolder / "help" / "quillary" / "index.html";
}

// True means the caller may go on. Cancel, no file chosen or a failed save gives false. Only
// closeEditors may be left empty; the other hooks are called unchecked.
bool AskSaveChanges(bool changed, const std::string& fileName, bool hasFile, const TAskSaveHooks& hooks)
{
    if (!changed)
        return true;
    switch (hooks.ask("Сохранить изменения в файле " + FileNamePart(fileName) + "?")) {
    case TSaveAnswer::Cancel:
        return false;
    case TSaveAnswer::No:
        if (hooks.closeEditors)
            hooks.closeEditors();
        return true;
    case TSaveAnswer::Yes:
        break;
    }
    if (hasFile)
        return hooks.save(fileName);
    // Without a chosen file, save is not called.
    const std::optional<std::string> chosen = hooks.chooseFile(fileName);
    return chosen && hooks.save(*chosen);
}

// Stays a string because leading zeros count and 20 digits can exceed a 64-bit integer.
std::string NewProjectId()
{
    std::string id;
    for (int i = 0; i < 20; ++i)
        id += static_cast<char>('0' + Random::Instance().Below(10));
    return id;
}

}  // namespace zelmora::editor
