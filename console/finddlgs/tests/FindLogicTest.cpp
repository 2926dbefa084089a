/*
 * Checks the list search and the filter's editing logic without opening a dialog. The search tests
 * run whole passes over a small fixed table and compare the rows found, in order. The filter tests
 * register two groups, a user and a test in the fixture's module, load or edit a TFilterEdit, and
 * then inspect its names, its refusal and the filter it stores. Many cases are rows of a table run
 * through one loop.
 */
#include "console/finddlgs/FilterEdit.h"
#include "console/finddlgs/ListSearch.h"

#include "console/core/tests/ConsoleFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace zelmora::console {
namespace {

using ::testing::ElementsAre;

// A results list as the main window shows it.
class TTableRows final : public TSearchRows {
public:
    std::vector<std::string> Captions{"Тест", "Дата", "Фио", "Группа"};
    std::vector<std::vector<std::string>> Rows;

    int RowCount() const override { return static_cast<int>(Rows.size()); }
    std::string Cell(int row, int column) const override
    {
        const auto& cells = Rows[static_cast<std::size_t>(row)];
        // A row may be shorter than the captions; its missing cells read as empty text.
        return column < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(column)] : std::string();
    }
    std::vector<std::string> ColumnCaptions() const override { return Captions; }
};

TTableRows Results()
{
    TTableRows rows;
    // "9А" occurs in all four rows but differently: it is the whole group in rows 0 and 2, part of
    // the test's name in row 1 and part of a longer group name in row 3. That separates
    // whole-phrase from partial matches and one column from all.
    rows.Rows = {
        {"Алгебра", "10.02.2007", "Иванов Иван", "9А"},
        {"Физика 9А", "01.03.2007", "Петрова Анна", "10Б"},
        {"Алгебра", "02.01.2008", "Сидоров Семён", "9А"},
        {"Геометрия", "31.12.2006", "Алексеев Алексей", "Группа 9А"},
    };
    return rows;
}

// Every row one search pass finds, in order, until "Поиск завершен".
std::vector<int> Pass(TListSearch& search, const TSearchRows& rows, int selected, const TSearchRequest& request)
{
    // Reset once per pass; the search itself then remembers how far it got, so the same selected
    // row is handed to every FindNext.
    search.ResetSearch(rows, selected);
    std::vector<int> found;
    while (const std::optional<int> row = search.FindNext(rows, selected, request)) {
        found.push_back(*row);
        // Guards against a pass that never ends: with four rows the fifth find breaks the loop,
        // and the comparison then fails instead of hanging.
        if (static_cast<int>(found.size()) > rows.RowCount())
            break;
    }
    return found;
}

TEST(ListSearchTest, PassesFindTheMatchingRowsFromAfterTheSelectedOneRoundToIt)
{
    const TTableRows rows = Results();
    struct Case {
        const char* name;
        int selected;
        // Filled in the order phrase, entry, whole phrase, match case. Entry 0 is every column and
        // entry 4 is column 3, the group.
        TSearchRequest request;
        // Listed in the order of the pass, not of the table. With row 1 selected the pass visits
        // 2, 3, 0, 1, and the whole phrase "9А" equals a cell only in rows 2 and 0.
        std::vector<int> found;
    } const cases[] = {
        // Every column: the group column holds the name, the test's name may too.
        {"all columns after row 0", 0, {"9А", 0, false, false}, {1, 2, 3, 0}},
        {"all columns whole phrase", 1, {"9А", 0, true, false}, {2, 0}},
        {"group column only", 2, {"9а", 4, false, false}, {3, 0, 2}},
        // Part of the name in its own letter case; a longer phrase or another case finds nothing.
        {"part of a name, case kept", -1, {"Петров", 3, false, true}, {1}},
        {"case differs", -1, {"петров", 3, false, true}, {}},
        {"longer than the name", -1, {"Петрова Анна Сергеевна", 3, false, true}, {}},
        {"whole phrase ignoring case", 2, {"ИВАНОВ ИВАН", 3, true, false}, {0}},
        {"whole phrase, part is not enough", 2, {"Иванов", 3, true, true}, {}},
        // Without a selection row 0 comes first.
        {"no selection starts at row 0", -1, {"Алгебра", 1, false, false}, {0, 2}},
        {"caption column", 3, {"Алгебра", 1, false, false}, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new search for each case, so neither progress nor phrases carry over.
        TListSearch search;
        EXPECT_EQ(Pass(search, rows, c.selected, c.request), c.found);
        // Every row is examined, the selected one last, even when nothing matches.
        EXPECT_EQ(search.Examined(), 4);
    }
}

TEST(ListSearchTest, AnEmptyListEndsAtOnceAndPhrasesAreKeptOnceWhateverTheirCase)
{
    TTableRows empty;
    TListSearch search;
    // With no rows and no selection the start works out as 0 - 1 = -1, and the pass must still end
    // at once.
    search.ResetSearch(empty, -1);
    EXPECT_EQ(search.FindNext(empty, -1, {"9А", 0, false, false}), std::nullopt);
    EXPECT_EQ(search.Examined(), 0);

    const TTableRows rows = Results();
    // The list has changed from empty to four rows, so a new pass is started before searching it.
    search.ResetSearch(rows, -1);
    search.FindNext(rows, -1, {"иванов", 0, false, false});
    search.FindNext(rows, -1, {"ИВАНОВ", 0, false, false});
    search.FindNext(rows, -1, {"9А", 0, false, false});
    // Four searches leave two phrases: "9А" was already searched on the empty list, and "ИВАНОВ"
    // differs from "иванов" only by case, so the first spelling stays.
    EXPECT_THAT(search.Phrases(), ElementsAre("9А", "иванов"));
    EXPECT_THAT(TListSearch::ColumnEntries(rows), ElementsAre("Все столбцы", "Тест", "Дата", "Фио", "Группа"));
}

class FilterEditTest : public testing::ConsoleFixture {
protected:
    FilterEditTest()
    {
        nineA_ = module_.AddGroup({"9А", "", false});
        tenB_ = module_.AddGroup({"10Б", "", false});
        TUserInfo user;
        user.SysLogin = "ivanov";
        user.GroupName = "9А";
        ivanov_ = module_.AddUser(user);
        // The folder name matches the TestFile given below, and the content is in place before the
        // test is added.
        folder_.Folder().Write("cache/algebra/content.xml", "");
        TTestInfo test;
        test.TestName = "Алгебра";
        test.TestFile = "algebra";
        algebra_ = module_.AddTest(test);
    }

    TRFilter Stored(TFilterEdit& edit)
    {
        // Starts from a fresh filter, so values carried by the loaded one cannot pass for values
        // that StoreFilter wrote.
        TRFilter filter;
        edit.StoreFilter(filter);
        return filter;
    }

    // A filter limited to the user (mode 0) or the group (mode 1) of that key.
    static TRFilter ByUse(int mode, int key)
    {
        // Dates and test keep their defaults; only the participant is set.
        TRFilter filter;
        filter.FilteredByUse = true;
        filter.UseMode = mode;
        filter.UseID = key;
        return filter;
    }

    int nineA_ = 0, tenB_ = 0, ivanov_ = 0, algebra_ = 0;
};

TEST_F(FilterEditTest, LoadShowsEachChoiceWithTheNamesOfItsKeys)
{
    struct Case {
        // The first case sets manual without byDate: the dates must come out as Any, and the
        // user's name must still load although byUse is false.
        bool byDate, manual, byUse;
        int useMode;
        bool byTest;
        TFilterEdit::TDates dates;
        TFilterEdit::TUse use;
        std::string useName;
        TFilterEdit::TControls controls;
    } const cases[] = {
        {false, true, false, 0, false, TFilterEdit::TDates::Any, TFilterEdit::TUse::Any, "ivanov",
         {false, false, false, false}},
        {true, false, true, 0, true, TFilterEdit::TDates::Recent, TFilterEdit::TUse::User, "ivanov",
         {true, false, true, true}},
        {true, true, true, 1, false, TFilterEdit::TDates::Range, TFilterEdit::TUse::Group, "9А",
         {false, true, true, false}},
    };
    for (const Case& c : cases) {
        TRFilter filter;
        filter.FilteredByDate = c.byDate;
        filter.DateManual = c.manual;
        filter.FilteredByUse = c.byUse;
        filter.UseMode = static_cast<std::uint8_t>(c.useMode);
        // The key has to suit the mode, because users and groups are looked up separately.
        filter.UseID = c.useMode == 0 ? ivanov_ : nineA_;
        filter.FilteredByTest = c.byTest;
        filter.TestID = algebra_;
        // Both values lie within the limits LoadFilter applies, so they must come back unchanged.
        filter.AutoDate = 7;
        filter.DateMode = 4;
        TFilterEdit edit(module_);
        edit.LoadFilter(filter);
        EXPECT_EQ(edit.Dates, c.dates);
        EXPECT_EQ(edit.Use, c.use);
        EXPECT_EQ(edit.UseName(), c.useName);
        // Expected in every case, including those where the test restriction is off.
        EXPECT_EQ(edit.TestName(), "Алгебра");
        EXPECT_EQ(edit.Count, 7);
        EXPECT_EQ(edit.Unit, 4);
        const TFilterEdit::TControls controls = edit.UpdateControls();
        EXPECT_EQ(controls.Count, c.controls.Count);
        EXPECT_EQ(controls.Range, c.controls.Range);
        EXPECT_EQ(controls.UseName, c.controls.UseName);
        EXPECT_EQ(controls.TestName, c.controls.TestName);
    }

    // A record gone shows no name, and its key stays.
    module_.DeleteGroup(tenB_);
    // The key is still positive, so loading does try the lookup; the name comes out empty while
    // the key is stored back as it was.
    TRFilter gone = ByUse(1, tenB_);
    TFilterEdit edit(module_);
    edit.LoadFilter(gone);
    EXPECT_EQ(edit.UseName(), "");
    EXPECT_EQ(Stored(edit).UseID, tenB_);
}

TEST_F(FilterEditTest, StoreWritesTheChoicesBack)
{
    TRFilter filter;
    TFilterEdit edit(module_);
    edit.LoadFilter(filter);
    edit.Dates = TFilterEdit::TDates::Recent;
    edit.Count = 3;
    edit.Unit = 3;  // "Недель"
    // The order matters: choosing while Use is not Group would record the key as a user's, and the
    // later switch to Group would then reset it to -1.
    edit.SetUse(TFilterEdit::TUse::Group);
    edit.ChooseUse(nineA_, "9А");
    TRFilter recent = Stored(edit);
    EXPECT_TRUE(recent.FilteredByDate);
    EXPECT_FALSE(recent.DateManual);
    EXPECT_EQ(recent.AutoDate, 3);
    EXPECT_EQ(recent.DateMode, 3);
    EXPECT_TRUE(recent.FilteredByUse);
    EXPECT_EQ(recent.UseMode, 1);
    EXPECT_EQ(recent.UseID, nineA_);

    // Back to no restriction: the key stays for the next time, the restriction goes.
    edit.SetUse(TFilterEdit::TUse::Any);
    // Only the restriction's flag changes; UseMode stays 1 beside the key, so the pair still names
    // group "9А".
    const TRFilter unrestricted = Stored(edit);
    EXPECT_FALSE(unrestricted.FilteredByUse);
    EXPECT_EQ(unrestricted.UseID, nineA_);
    EXPECT_EQ(unrestricted.UseMode, 1);
    // Any left the remembered kind at group, so returning to Group finds no change of kind and
    // keeps the key and its name.
    edit.SetUse(TFilterEdit::TUse::Group);
    EXPECT_EQ(edit.UseName(), "9А");
    EXPECT_EQ(edit.Refusal(), "");
}

// A group's key read as a user's would filter by somebody else: a switch of kind forgets the choice,
// and OK is refused until one is made.
TEST_F(FilterEditTest, SwitchingBetweenUserAndGroupForgetsTheChoiceAndOkWantsOne)
{
    TRFilter filter = ByUse(0, ivanov_);
    TFilterEdit edit(module_);
    edit.LoadFilter(filter);
    // The steps below prove that a name is forgotten, which means nothing unless one was loaded.
    ASSERT_EQ(edit.UseName(), "ivanov");

    struct Step {
        TFilterEdit::TUse use;
        int key;  // the one chosen afterwards, 0: none
        // The steps share one edit, so each starts where the last ended. Any keeps tenB_ in the
        // third; the fourth asks for User while the remembered kind is still group, and the key
        // drops to -1.
        int storedKey;
        std::string name;
        std::string refusal;
    } const steps[] = {
        {TFilterEdit::TUse::Group, 0, -1, "", "Выберите группу."},
        {TFilterEdit::TUse::Group, tenB_, tenB_, "10Б", ""},
        {TFilterEdit::TUse::Any, 0, tenB_, "10Б", ""},
        {TFilterEdit::TUse::User, 0, -1, "", "Выберите пользователя."},
        {TFilterEdit::TUse::User, ivanov_, ivanov_, "ivanov", ""},
    };
    for (const Step& step : steps) {
        edit.SetUse(step.use);
        // With key 0 nothing is chosen, so the checks see what SetUse alone did.
        if (step.key != 0)
            edit.ChooseUse(step.key, step.name);
        EXPECT_EQ(edit.ChosenUseKey(), step.storedKey);
        EXPECT_EQ(edit.UseName(), step.name);
        // Under Any the refusal is empty whatever key is kept, as only an active restriction needs
        // a record.
        EXPECT_EQ(edit.Refusal(), step.refusal);
    }

    // A test restricted without a test chosen is refused as well.
    TFilterEdit fresh(module_);
    TRFilter none;
    // Key 0 must count as no test, just as -1 does.
    none.TestID = 0;
    fresh.LoadFilter(none);
    // Set straight on the public field: unlike a change of participant kind, turning the test
    // restriction on has no key to forget.
    fresh.ByTest = true;
    EXPECT_EQ(fresh.Refusal(), "Выберите тест.");
    fresh.ChooseTest(algebra_, "Алгебра");
    EXPECT_EQ(fresh.Refusal(), "");
    EXPECT_EQ(Stored(fresh).TestID, algebra_);
}

}  // namespace
}  // namespace zelmora::console
