/*
 * Checks the decisions behind the main window's commands without opening a window. Plain values go
 * in (selected rows, counts, flags, a clipboard kind) and a plan, a range, a set of enabled
 * commands or a title comes out, so most cases are tables. The question about unsaved changes
 * talks to the outside through hooks, which the test replaces with ones that log their calls. The
 * project id test differs in that it uses, and reseeds, the random engine shared by the whole
 * program.
 */
#include "editor/main/MainCommands.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora::editor {
namespace {

constexpr TItemKind Q = TItemKind::Question, S = TItemKind::Section, M = TItemKind::Message;

TEST(MainTitle, NamesTheTestItsFileAndTheProgram)
{
    struct Case {
        std::string name, file, title;
    };
    // An empty test name gets a placeholder, and a path is cut down to its last part, with the
    // extension's case kept.
    const Case cases[] = {
        {"", "Безымянный", "Без названия (Безымянный) - Quillary"},
        {"Алгебра", "/home/учитель/тесты/алгебра.xtf", "Алгебра (алгебра.xtf) - Quillary"},
        {"", "/tmp/a.XTF", "Без названия (a.XTF) - Quillary"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainTitle(c.name, c.file, "Quillary"), c.title);
    EXPECT_EQ(StatusText(0), "Всего элементов: 0");
    EXPECT_EQ(StatusText(12), "Всего элементов: 12");
}

TEST(PlanRemoval, DeletesEachRowWhereItStandsNowAndSelectsTheRightRow)
{
    struct Case {
        const char* name;
        std::vector<int> selected;
        bool cut;
        std::vector<int> deletes;
        int select;
    };
    // The selected rows are sorted, duplicates dropped, and each is lowered by the number of rows
    // deleted before it: {4, 0, 2} becomes 0, 2, 4 and then 0, 1, 2. A delete reports the first
    // selected row for the new selection, a cut the last one, both in the old numbering. An empty
    // selection gives -1.
    const Case cases[] = {
        {"delete rows 2 and 4 of 6", {2, 4}, false, {2, 3}, 2},
        {"cut rows 2 and 4 of 6", {2, 4}, true, {2, 3}, 4},
        {"selection given out of order", {4, 0, 2}, false, {0, 1, 2}, 0},
        {"a row given twice", {3, 3}, true, {3}, 3},
        {"a block at the start", {0, 1, 2}, true, {0, 0, 0}, 2},
        {"nothing selected", {}, false, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRemovalPlan plan = PlanRemoval(c.selected, c.cut);
        EXPECT_EQ(plan.Deletes, c.deletes);
        EXPECT_EQ(plan.SelectRow, c.select);
    }
}

TEST(PlanRemoval, SelectingTheReportedRowLandsOnTheExpectedItem)
{
    // Six items; the window selects min(row, rows - 1) after removing.
    for (bool cut : {false, true}) {
        std::vector<std::string> items = {"a", "b", "c", "d", "e", "f"};
        const TRemovalPlan plan = PlanRemoval({2, 4}, cut);
        // Erases one at a time, as the plan expects: index 2 removes c, and index 3 then hits e,
        // which stood at 4 before.
        for (int index : plan.Deletes)
            items.erase(items.begin() + index);
        EXPECT_EQ(items, (std::vector<std::string>{"a", "b", "d", "f"}));
        // The reported row may lie past the shortened list, so it is clamped. After a cut it is
        // min(4, 3) = 3, which is f; after a delete min(2, 3) = 2, which is d.
        const int row = std::min(plan.SelectRow, static_cast<int>(items.size()) - 1);
        EXPECT_EQ(row, cut ? 3 : 2);
    }
}

TEST(PasteSelection, InsertsBeforeTheLastSelectedRowOrAppends)
{
    struct Case {
        const char* name;
        int lastSelected, before, pasted;
        int at, first, last;
    };
    // With a row selected, pasting starts there; with -1 it starts at the end of the list. The
    // last row is the start plus the pasted count less one, so 5 + 3 - 1 = 7. Pasting nothing
    // gives a last row before the first, an empty range.
    const Case cases[] = {
        {"three before row 5 of 8", 5, 8, 3, 5, 5, 7},
        {"three appended to 8", -1, 8, 3, 8, 8, 10},
        {"into an empty list", -1, 0, 2, 0, 0, 1},
        {"nothing in the clipboard", 2, 4, 0, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPasteSelection selection = PasteSelection(c.lastSelected, c.before, c.pasted);
        EXPECT_EQ(selection.At, c.at);
        EXPECT_EQ(selection.First, c.first);
        EXPECT_EQ(selection.Last, c.last);
    }
    // The numbers are 1, 2 and 4 rather than a running count, so they can be added up: the paste
    // cases further down use 3, which both the question list and the section list accept.
    EXPECT_EQ(ClipboardItemType(Q), 1);
    EXPECT_EQ(ClipboardItemType(S), 2);
    EXPECT_EQ(ClipboardItemType(M), 4);
}

TEST(CommandStates, FollowTheListTheSelectionAndTheServicesThere)
{
    // Builds default inputs with three rows, lets the case change what it is about, and returns
    // the resulting states. The row count matters because search stays off for an empty list.
    auto with = [](auto change) {
        TCommandInputs in;
        in.Rows = 3;
        change(in);
        return CommandStates(in);
    };
    // Nothing but the always-there commands without services and selection.
    EXPECT_EQ(with([](TCommandInputs&) {}), TCommandStates{});

    // Deleting needs a selection and nothing else, whereas editing also needs the editors to be
    // there.
    const TCommandStates selectedNoEditors = with([](TCommandInputs& in) { in.Selected = 1; });
    EXPECT_TRUE(selectedNoEditors.Delete);
    EXPECT_FALSE(selectedNoEditors.Edit);
    EXPECT_FALSE(selectedNoEditors.NewItems);

    const TCommandStates editors = with([](TCommandInputs& in) {
        in.Editors = true;
        in.Selected = 2;
    });
    EXPECT_TRUE(editors.NewItems);
    EXPECT_TRUE(editors.Edit);
    // Editors without a selection leave nothing to edit.
    EXPECT_FALSE(with([](TCommandInputs& in) { in.Editors = true; }).Edit);

    // Cut and copy want the list's focus as well as a selection.
    EXPECT_FALSE(with([](TCommandInputs& in) {
                     in.Clipboard = true;
                     in.Selected = 1;
                 }).Copy);
    const TCommandStates focused = with([](TCommandInputs& in) {
        in.Clipboard = true;
        in.Selected = 1;
        in.ListFocused = true;
    });
    EXPECT_TRUE(focused.Copy);
    EXPECT_TRUE(focused.Cut);

    EXPECT_FALSE(with([](TCommandInputs& in) { in.Search = true; in.Rows = 0; }).Search);
    EXPECT_TRUE(with([](TCommandInputs& in) { in.Search = true; }).Search);
}

TEST(CommandStates, PasteTakesOnlyWhatTheShownListHolds)
{
    struct Case {
        TItemKind mode;
        int clipboardKind;
        bool paste, advanced;
    };
    // A list takes its own kind and, for questions and sections, the mixed kind 3 as well. The
    // advanced paste is on in one case alone: the section list with kind 3. Kind 0 enables
    // nothing.
    const Case cases[] = {
        {Q, 0, false, false}, {Q, 1, true, false},  {Q, 2, false, false}, {Q, 3, true, false},
        {Q, 4, false, false}, {S, 1, false, false}, {S, 2, true, false},  {S, 3, true, true},
        {S, 4, false, false}, {M, 3, false, false}, {M, 4, true, false},  {M, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << " kind " << c.clipboardKind);
        TCommandInputs in;
        in.Mode = c.mode;
        in.Clipboard = true;
        in.ClipboardKind = c.clipboardKind;
        const TCommandStates states = CommandStates(in);
        EXPECT_EQ(states.Paste, c.paste);
        EXPECT_EQ(states.PasteAdvanced, c.advanced);
    }
}

// The answers a save question gets and what each of them leads to.
TEST(AskSaveChanges, AsksOnlyWhenChangedAndSavesWhereTheAnswerSays)
{
    struct Case {
        const char* name;
        bool changed;
        bool hasFile;
        TSaveAnswer answer;
        std::optional<std::string> chosen;  // the save dialog's answer
        bool saveSucceeds;
        bool result;
        std::vector<std::string> calls;
    };
    // A true result means the caller may go on and replace the test. Refusing the save or leaving
    // the save dialog counts as a cancel, so the current test stays. The editors are closed
    // through the hook just on the answer No; an unchanged test returns true without a single
    // call.
    const Case cases[] = {
        {"unchanged", false, true, TSaveAnswer::Cancel, {}, true, true, {}},
        {"cancel", true, true, TSaveAnswer::Cancel, {}, true, false, {"ask a.xtf"}},
        {"no", true, true, TSaveAnswer::No, {}, true, true, {"ask a.xtf", "close editors"}},
        {"yes with a file", true, true, TSaveAnswer::Yes, {}, true, true, {"ask a.xtf", "save /t/a.xtf"}},
        {"yes, the save refused", true, true, TSaveAnswer::Yes, {}, false, false, {"ask a.xtf", "save /t/a.xtf"}},
        {"yes without a file",
         true,
         false,
         TSaveAnswer::Yes,
         "/t/b.xtf",
         true,
         true,
         {"ask a.xtf", "choose /t/a.xtf", "save /t/b.xtf"}},
        {"yes, the dialog cancelled",
         true,
         false,
         TSaveAnswer::Yes,
         std::nullopt,
         true,
         false,
         {"ask a.xtf", "choose /t/a.xtf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Records the hooks in the order they run, so the comparison at the end catches a missing,
        // an extra and a misplaced call alike.
        std::vector<std::string> calls;
        TAskSaveHooks hooks;
        hooks.ask = [&](const std::string& question) {
            EXPECT_EQ(question, "Сохранить изменения в файле a.xtf?");
            calls.push_back("ask a.xtf");
            return c.answer;
        };
        // Reached when the answer is Yes and there is no file yet; the current path is passed as
        // the dialog's starting point, and an empty result means the dialog was cancelled.
        hooks.chooseFile = [&](const std::string& initial) {
            calls.push_back("choose " + initial);
            return c.chosen;
        };
        hooks.save = [&](const std::string& path) {
            calls.push_back("save " + path);
            return c.saveSucceeds;
        };
        hooks.closeEditors = [&] { calls.push_back("close editors"); };
        EXPECT_EQ(AskSaveChanges(c.changed, "/t/a.xtf", c.hasFile, hooks), c.result);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(NewProjectId, TwentyDigitsFromTheProgramsOneEngine)
{
    const std::string first = NewProjectId();
    const std::string second = NewProjectId();
    EXPECT_EQ(first.size(), 20u);
    EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos);
    // Ids drawn in one clock tick must still differ: a clipboard from another document must not pass
    // for this one's.
    EXPECT_NE(first, second);

    // The same seed must lead to the same id, which holds only if the digits come from this shared
    // engine. The engine stays seeded afterwards, so later tests in the same run draw from a fixed
    // sequence.
    Random::Instance().Seed(42);
    const std::string seeded = NewProjectId();
    Random::Instance().Seed(42);
    EXPECT_EQ(NewProjectId(), seeded);
}

}  // namespace
}  // namespace zelmora::editor
