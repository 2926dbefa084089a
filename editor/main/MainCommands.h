#pragma once

#include "editor/main/EditInterfaces.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::editor {

inline constexpr std::string_view kNoTestName = "Без названия";
inline constexpr std::string_view kDeleteQuestion = "Удалить выделенные записи?";
inline constexpr std::string_view kResetQuestion = "Вернуться к первоначальным настройкам вида?";

// The file-name part of a path or of the untitled name.
std::string FileNamePart(const std::string& fileName);

// The window's caption: the test's name, its file and the program.
std::string MainTitle(const std::string& testName, const std::string& fileName, const std::string& internalName);
std::string StatusText(int rows);

// Deleting or cutting the selected rows of one list: the document index of each item to delete, in
// turn (each deletion moves the later items up), and the row selected afterwards.
struct TRemovalPlan {
    std::vector<int> Rows;      // the rows as they were numbered before, ascending
    std::vector<int> Deletes;   // the index to delete at each step
    int SelectRow = -1;
};
// A delete selects the first removed row's number, a cut the last one's.
TRemovalPlan PlanRemoval(std::vector<int> selectedRows, bool cut);

// The rows a paste selects: `At` is where the pasted items begin (the list is refilled and selected
// from there), then `First` to `Last`, cut short at the last row of the list.
struct TPasteSelection {
    int At = 0;
    int First = 0;
    int Last = -1;
};
// `lastSelected` is -1 without a selection: the items are appended then.
TPasteSelection PasteSelection(int lastSelected, int itemsBefore, int pasted);

// The clipboard's item types: 1 questions, 2 sections, 3 sections with their questions, 4 messages.
int ClipboardItemType(TItemKind kind);

// What the command states depend on. The services that are not built yet are off.
struct TCommandInputs {
    TItemKind Mode = TItemKind::Question;
    int Rows = 0;
    int Selected = 0;
    bool ListFocused = false;
    bool Editors = false;       // item editors can be made
    bool Clipboard = false;     // the items' clipboard is there
    int ClipboardKind = 0;      // the kind of items the clipboard holds, 0 for none
    bool Search = false;
    bool Import = false;
    bool Preview = false;
    bool PaperCopy = false;
    bool Help = false;
};

struct TCommandStates {
    bool NewItems = false;  // Add and the three New ones
    bool Edit = false;
    bool Delete = false;
    bool Cut = false;
    bool Copy = false;
    bool Paste = false;
    bool PasteAdvanced = false;
    bool Search = false;
    bool Import = false;
    bool Run = false;
    bool PaperCopy = false;
    bool HelpContents = false;
    bool operator==(const TCommandStates&) const = default;
};

TCommandStates CommandStates(const TCommandInputs& in);

// The first page of the editor's help in a program folder.
std::filesystem::path HelpPage(const std::filesystem::path& programFolder);

// Whether the current test may go, after offering to save it.
enum class TSaveAnswer { Yes, No, Cancel };
struct TAskSaveHooks {
    std::function<TSaveAnswer(const std::string& question)> ask;
    // The path chosen in the save dialog, starting at the name given; nothing on cancel.
    std::function<std::optional<std::string>(const std::string& initial)> chooseFile;
    // Saves to the path; false when the author refused it on the way.
    std::function<bool(const std::string& path)> save;
    // Closes every item editor without saving.
    std::function<void()> closeEditors;
};
// `changed` counts the open modified editors too; `hasFile` is whether `fileName` is a file the test
// was saved to or opened from that still exists.
bool AskSaveChanges(bool changed, const std::string& fileName, bool hasFile, const TAskSaveHooks& hooks);

// A fresh id of 20 decimal digits naming the current document on the clipboard.
std::string NewProjectId();

}  // namespace zelmora::editor
