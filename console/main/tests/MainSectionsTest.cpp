/*
 * Checks the layer between the database and the console's list: rows are filled from a database,
 * turned into cells, sorted by the list model and matched with the actions a section allows. The
 * first tests need no database: they feed made-up rows or plain numbers to the functions and
 * compare whole tables of cases. The SectionRowsTest fixture adds users, tests and results through
 * the console's data module, then reads them back through the same fill functions, with and
 * without a filter.
 */
#include "console/main/MainListModel.h"
#include "console/main/MainSections.h"

#include "console/core/tests/ConsoleFixture.h"
#include "database/ReportRows.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zelmora::console {
namespace {

using testing::ConsoleFixture;

// A time left out is midnight, which the tests below rely on, since midnight is the moment the
// list shows as a bare date.
LocalDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return {year, month, day, hour, minute, second};
}

// Reads the display texts of one column from top to bottom in the model's current order, so
// calling it after a sort shows the sorted order.
QStringList Column(const TMainListModel& model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.data(model.index(row, column), Qt::DisplayRole).toString();
    return texts;
}

// Builds a row of text cells only. Its key stays at the default, so it suits tests that tell rows
// apart by their text, not by Key.
TListRow Texts(std::initializer_list<const char*> texts)
{
    TListRow row;
    for (const char* text : texts)
        row.Cells.push_back(TListCell::OfText(QString::fromUtf8(text)));
    return row;
}

// The time is left out only when hour, minute and second are all zero: one second past midnight
// already brings back the full "00:00:01".
TEST(ResultDateTextTest, MidnightLeavesTheTimeOut)
{
    struct Case {
        LocalDateTime at;
        const char* text;
    } const cases[] = {
        {At(2007, 3, 1, 9, 5, 3), "01.03.2007 09:05:03"},
        {At(2007, 3, 1), "01.03.2007"},
        {At(1999, 12, 31, 0, 0, 1), "31.12.1999 00:00:01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultDateText(c.at).toStdString(), c.text);
}

// The list sorts on what it stores: dates by their moment (also a midnight date, shown without its
// time), text whatever its letter case; descending reverses; equal keys keep their order.
TEST(MainListModelTest, SortsEachColumnTypeOnStoredValues)
{
    // The id becomes the row's Key, by which the cases below name the expected order. The group is
    // the same in all rows, as no case sorts on it.
    auto result = [](int id, const char* test, LocalDateTime at, const char* user) {
        return ResultListRow({id, test, at, user, "Группа"});
    };
    // Sorting on shown text would give other orders. Dates as text would put "01.02.2007" before
    // "10.02.2006", so 1, 2, 4, 3 instead of 4, 3, 1, 2. Comparing letters by code would put the
    // capitals first, so 2, 4, 1, 3 instead of 2, 1, 3, 4. In the last case the three rows of
    // "Иванов" stay 1, 2, 3 even when descending; turning an ascending result round would give 3,
    // 2, 1.
    struct Case {
        const char* what;
        int column;
        Qt::SortOrder order;
        std::vector<int> keys;
    } const cases[] = {
        {"date ascending", 1, Qt::AscendingOrder, {4, 3, 1, 2}},
        {"date descending", 1, Qt::DescendingOrder, {2, 1, 3, 4}},
        {"text ignores case", 0, Qt::AscendingOrder, {2, 1, 3, 4}},
        {"text descending, ties stable", 2, Qt::DescendingOrder, {4, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        // A new model for each case: ties keep the order they had before the sort, so the order
        // left by an earlier case would change the result.
        TMainListModel model;
        model.Reset(SectionInfo(TSectionType::Results).Columns,
                    {result(1, "бета", At(2007, 2, 1), "Иванов"), result(2, "Альфа", At(2007, 2, 1, 10, 0, 0), "Иванов"),
                     result(3, "вега", At(2006, 12, 31, 23, 59, 59), "Иванов"),
                     result(4, "Гамма", At(2006, 2, 10, 8, 0, 0), "яковлев")});
        model.sort(c.column, c.order);
        std::vector<int> keys;
        for (int row = 0; row < model.rowCount(); ++row)
            keys.push_back(model.Row(row).Key);
        EXPECT_EQ(keys, c.keys) << c.what;
    }
}

// A sort must move the persistent indexes along with their rows, since Qt's views hold the
// selection and the current row in them. Otherwise the selection would end up on another record.
TEST(MainListModelTest, PersistentIndexFollowsItsRowThroughASort)
{
    TMainListModel model;
    model.Reset(SectionInfo(TSectionType::Users).Columns, {Texts({"c"}), Texts({"a"}), Texts({"b"})});
    // Points at "c", the first row before the sort. A plain QModelIndex would not be updated and
    // would prove nothing.
    const QPersistentModelIndex first(model.index(0, 0));
    model.sort(0);
    EXPECT_EQ(Column(model, 0), QStringList({"a", "b", "c"}));
    // "c" comes last of the three, so its index must now say row 2.
    EXPECT_EQ(first.row(), 2);
}

// Each case gives a section, its column and row counts and the number of selected rows, then the
// expected state of the actions. Edit and Delete need a selection, and Find needs rows: the empty
// Groups list has it off while Add stays on. A folder offers none of these, even with a row
// selected.
TEST(ActionStatesTest, FollowTheSectionAndTheSelection)
{
    struct Case {
        TSectionType type;
        int columns, rows, selected;
        // One flag, results, stands for both the filter and the printing of results, which appear
        // together.
        bool add, copy, edit, remove, find, results, setTest, extra;
        // One sort entry for each column, except in a folder, whose single column gives 0.
        int sortEntries;
    } const cases[] = {
        {TSectionType::Folder, 1, 4, 1, false, false, false, false, false, false, false, false, 0},
        {TSectionType::Users, 3, 5, 0, true, false, false, false, true, false, true, true, 3},
        {TSectionType::Users, 3, 5, 2, true, true, true, true, true, false, true, true, 3},
        {TSectionType::Groups, 3, 0, 0, true, false, false, false, false, false, true, true, 3},
        {TSectionType::Tests, 2, 3, 1, true, true, true, true, true, false, false, false, 2},
        {TSectionType::Results, 4, 3, 1, false, false, true, true, true, true, false, true, 4},
        {TSectionType::Results, 4, 3, 0, false, false, false, false, true, true, false, true, 4},
        {TSectionType::MarkProfiles, 1, 2, 1, true, true, true, true, true, false, false, false, 1},
    };
    for (const Case& c : cases) {
        const TActionStates s = ActionStates(c.type, c.columns, c.rows, c.selected);
        // Names the failing case by one number: section times 100 plus the selection, so the two
        // cases of Users differ by 0 and 2 at the end.
        SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.selected);
        EXPECT_EQ(s.Add, c.add);
        EXPECT_EQ(s.Copy, c.copy);
        EXPECT_EQ(s.Edit, c.edit);
        EXPECT_EQ(s.Delete, c.remove);
        EXPECT_EQ(s.Find, c.find);
        EXPECT_EQ(s.FilterVisible, c.results);
        EXPECT_EQ(s.PrintResultsVisible, c.results);
        // Being visible does not mean being enabled: in Results with nothing selected the
        // section's own actions are shown, but reports cannot be printed.
        EXPECT_EQ(s.PrintReportsEnabled, c.results && c.selected > 0);
        EXPECT_EQ(s.SetTestVisible, c.setTest);
        EXPECT_EQ(s.SetTestEnabled, c.setTest && c.selected > 0);
        EXPECT_EQ(s.ExtraMenuVisible, c.extra);
        EXPECT_EQ(s.SortEntries, c.sortEntries);
    }
}

// The limit itself is not enough: 1000 results bring no offer, 1001 do. An active filter or an
// unwanted message stops the offer whatever the count.
TEST(FilterOfferTest, OnlyAboveAThousandWithoutAFilterWhileTheMessageIsWanted)
{
    // A single condition, here the one on users, is enough for the filter to count as active.
    TRFilter active;
    active.FilteredByUse = true;
    struct Case {
        long long count;
        bool filterActive, wanted, offered;
    } const cases[] = {
        {1000, false, true, false}, {1001, false, true, true}, {1001, true, true, false}, {5000, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShouldOfferFilter(c.count, c.filterActive ? active : TRFilter(), c.wanted), c.offered) << c.count;

    // The other conditions are switched on first, so the checks below show that they are cleared
    // and were not simply off from the start.
    TRFilter filter;
    filter.FilteredByTest = filter.FilteredByUse = filter.DateManual = true;
    TurnOnRecentFilter(filter);
    EXPECT_TRUE(filter.FilteredByDate);
    EXPECT_FALSE(filter.FilteredByTest || filter.FilteredByUse || filter.DateManual);
    EXPECT_EQ(filter.AutoDate, 3);
    EXPECT_EQ(filter.DateMode, static_cast<std::uint8_t>(TDateMode::Days));
}

// The rows of each section read from a database the server made.
class SectionRowsTest : public ConsoleFixture {
protected:
    // The settings files lie in the fixture's own folder. The base class is built first, so
    // folder_ exists by the time it is used here.
    SectionRowsTest() : settings_(folder_.Path() / "ini", folder_.Path() / "displ") {}

    // Inserts a result straight into the database and returns its key. The counter gives each row
    // a report name of its own: r1.xml, r2.xml and so on.
    int Result(int user, int test, LocalDateTime at)
    {
        TResultInfo info;
        info.BEGDATE = FromLocal(at);
        info.USERID = user;
        info.TESTID = test;
        info.REPFILE = "r" + std::to_string(++reports_) + ".xml";
        return InsertReportRow(module_.Connection(), info);
    }

    // Sorted, so that the cases compare which results pass the filter and not the order in which
    // they are filled.
    std::vector<int> ResultIds(TRFilter filter)
    {
        std::vector<int> ids;
        for (const TResultRow& row : FillResults(module_, filter))
            ids.push_back(row.Id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    TAppSettins settings_;
    int reports_ = 0;
};

TEST_F(SectionRowsTest, ResultsPassTheFilterAndKeepDeletedUsersAndTests)
{
    const int group = module_.AddGroup({"9А", "", false});
    TUserInfo pupil;
    pupil.SysLogin = "petrov";
    pupil.LastName = "Петров";
    // The blanks around the name must not reach the list: the full name expected below is "Петров
    // Пётр", which also shows that a missing patronymic leaves no trailing space.
    pupil.FirstName = " Пётр ";
    pupil.GroupName = "9А";
    const int petrov = module_.AddUser(pupil);
    const int gone = AddUser("gone", "", 2);
    const int algebra = AddTest(Test("Алгебра"));
    const int old = AddTest(Test("Старый").Deleted());
    // Deleted before its result is inserted below, so r3 belongs to a user who is already gone, as
    // r2 belongs to a deleted test. Both must still be listed.
    module_.DeleteUser(gone);

    const int r1 = Result(petrov, algebra, At(2007, 3, 1, 9, 5, 3));
    const int r2 = Result(petrov, old, At(2007, 3, 5));
    const int r3 = Result(gone, algebra, At(2007, 3, 9, 12, 0, 0));

    const std::vector<TResultRow> all = FillResults(module_, settings_.ResultFilter);
    ASSERT_EQ(all.size(), 3u);
    // Looked up by key, since the order of the fill is not part of what is checked.
    const TResultRow& first = *std::find_if(all.begin(), all.end(), [&](const TResultRow& r) { return r.Id == r1; });
    EXPECT_EQ(first.TestName, "Алгебра");
    EXPECT_EQ(first.Fio, "Петров Пётр");
    EXPECT_EQ(first.GroupName, "9А");
    EXPECT_EQ(ResultListRow(first).Cells[1].Text.toStdString(), "01.03.2007 09:05:03");

    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below can capture nothing and receive the keys
        // as arguments. UseMode tells whether UseID is the key of a user (0) or of a group (1).
        void (*set)(TRFilter&, int user, int group, int test);
        std::vector<int> ids;
    } const cases[] = {
        {"by test", [](TRFilter& f, int, int, int test) { f.FilteredByTest = true, f.TestID = test; }, {r1, r3}},
        {"by user", [](TRFilter& f, int user, int, int) { f.FilteredByUse = true, f.UseMode = 0, f.UseID = user; },
         {r1, r2}},
        {"by group", [](TRFilter& f, int, int group, int) { f.FilteredByUse = true, f.UseMode = 1, f.UseID = group; },
         {r1, r2}},
        {"by dates", [](TRFilter& f, int, int, int) {
             // The range runs from 2 March 00:00 to 9 March 12:00. r1, of 1 March, falls out,
             // while r3 lies exactly on the upper bound and passes, so the end of the range is
             // included.
             f.FilteredByDate = f.DateManual = true;
             f.DateFrom = FromLocal(At(2007, 3, 2));
             f.DateTo = FromLocal(At(2007, 3, 9, 12, 0, 0));
         },
         {r2, r3}},
    };
    for (const Case& c : cases) {
        // A fresh filter each time, or the conditions of earlier cases would add up.
        TRFilter filter;
        c.set(filter, petrov, group, algebra);
        EXPECT_EQ(ResultIds(filter), c.ids) << c.what;
    }

    // A key that no test has must give an empty list, not the unfiltered one.
    TRFilter none;
    none.FilteredByTest = true;
    none.TestID = 999;
    EXPECT_TRUE(ResultIds(none).empty());
    EXPECT_EQ(GetResultCount(module_), 3) << "the count ignores the filter";
}

// A record saved through a dialog shows as the next fill shows it: one spelling of yes and no,
// the full name joined the same way.
TEST_F(SectionRowsTest, SavedRecordRowEqualsTheFilledRow)
{
    // One group with the flag set and one without, so that both spellings are compared.
    const int open = module_.AddGroup({"Открытая", "заметка", true});
    const int closed = module_.AddGroup({"Закрытая", "", false});
    TUserInfo user;
    user.SysLogin = "ivanova";
    user.LastName = "Иванова";
    // No first name here: the full name has a gap in the middle, which both ways of building the
    // row must close alike.
    user.Patronymic = "Петровна";
    user.GroupName = "Открытая";
    const int ivanova = module_.AddUser(user);
    const int test = AddTest(Test("Физика"));
    AppointToAll(test);

    struct Case {
        TSectionType type;
        int key;
    } const cases[] = {
        {TSectionType::Groups, open}, {TSectionType::Groups, closed}, {TSectionType::Users, ivanova},
        {TSectionType::Tests, test},
    };
    for (const Case& c : cases) {
        const std::vector<TListRow> filled = SectionRows(c.type, module_, settings_);
        const auto found =
            std::find_if(filled.begin(), filled.end(), [&](const TListRow& row) { return row.Key == c.key; });
        // Both lookups must have succeeded before they are dereferenced below.
        ASSERT_NE(found, filled.end());
        const std::optional<TListRow> saved = RecordRow(c.type, module_, c.key);
        ASSERT_TRUE(saved);
        QStringList filledTexts, savedTexts;
        for (const TListCell& cell : found->Cells)
            filledTexts << cell.Text;
        for (const TListCell& cell : saved->Cells)
            savedTexts << cell.Text;
        EXPECT_EQ(savedTexts, filledTexts);
        EXPECT_EQ(saved->Image, found->Image);
    }
    // The loop only shows that the two rows agree. This fixes the word itself, for the group whose
    // flag is set.
    EXPECT_EQ(RecordRow(TSectionType::Groups, module_, open)->Cells[1].Text, QString("Да"));
}

}  // namespace
}  // namespace zelmora::console
