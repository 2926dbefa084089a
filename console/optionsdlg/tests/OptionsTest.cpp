/*
 * Exercises the options logic without a window: the tests show it, change its public state and
 * check what Ok stored or what a refused Ok left alone. Settings and database share the fixture's
 * program folder, so both can be read after the same Ok. Show comes before the edits because it
 * loads the state that Ok later writes back, and a second Show reads what was stored.
 */
#include "console/optionsdlg/Options.h"

#include "console/core/tests/ConsoleFixture.h"
#include "console/settings/AppSettings.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::console {
namespace {

// The options of a program folder the server made, with the console's settings kept in that folder.
class OptionsTest : public testing::ConsoleFixture {
protected:
    // Members are initialised in declaration order, so appSettings_ has to stay declared before
    // options_, which is built on it and writes to it in Ok.
    OptionsTest() : appSettings_(folder_.Path(), folder_.Path()), options_(module_, appSettings_) {}

    // Gives one string per field with the columns joined by bars, such as "MAIL|1|0|", where the
    // trailing bar means empty FLAGS. Sorting by FL_ID keeps the index of a field fixed, which
    // lets a test name PATRONYMIC as flags[5].
    std::vector<std::string> Flags()
    {
        return zelmora::testing::Rows(Sql(), "SELECT FLNAME,FLREGSHOW,FLREQUIRED,FLAGS FROM SystemRegFields ORDER BY FL_ID");
    }

    // The row of the grid whose caption is `caption`.
    int Row(const std::string& caption)
    {
        // Row 0 is the header, so the search starts at 1.
        for (int row = 1; row < options_.GridRows(); ++row) {
            if (options_.CellText(row, 0) == caption)
                return row;
        }
        // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with
        // row -1.
        ADD_FAILURE() << "no row " << caption;
        return -1;
    }

    TAppSettins appSettings_;
    TOptions options_;
};

TEST_F(OptionsTest, GridListsTheChangeableFieldsUnderItsHeader)
{
    options_.Show();
    // One header row and 14 fields; the window's grid counts 14 because its header is not a row.
    EXPECT_EQ(options_.GridRows(), 15);
    const std::vector<std::string> header{options_.CellText(0, 0), options_.CellText(0, 1), options_.CellText(0, 2)};
    EXPECT_EQ(header, (std::vector<std::string>{"Поле", "Видимое", "Обязательное"}));
    const int lastName = Row("Фамилия");
    const int mail = Row("e-mail");
    EXPECT_EQ(options_.CellText(lastName, 1), "Да");
    EXPECT_EQ(options_.CellText(lastName, 2), "Нет");
    EXPECT_EQ(options_.CellText(mail, 1), "Нет");
    // Only flag cells carry a check state: a header cell has none, and neither has a caption cell.
    EXPECT_EQ(options_.CellCheck(0, 1), std::nullopt);
    EXPECT_EQ(options_.CellCheck(lastName, 0), std::nullopt);
}

TEST_F(OptionsTest, OnlyTheFlagCellsOfDataRowsToggleAndTwoTogglesRestore)
{
    options_.Show();
    const int row = Row("Имя");
    struct Case {
        const char* name;
        int row;
        int column;
        bool toggles;
    };
    // With 15 rows and 3 columns the valid indexes end at 14 and 2, so row 15 and column 3 are the
    // first ones outside.
    const Case cases[] = {
        {"shown flag", row, 1, true},      {"required flag", row, 2, true}, {"header of shown", 0, 1, false},
        {"header of required", 0, 2, false}, {"caption", row, 0, false},   {"past the last row", 15, 1, false},
        {"past the last column", row, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also called for cells outside the grid, so CellText has to accept such indexes and
        // answer the same each time.
        const std::string before = options_.CellText(c.row, c.column);
        EXPECT_EQ(options_.ToggleRegField(c.row, c.column), c.toggles);
        if (c.toggles)
            EXPECT_NE(options_.CellText(c.row, c.column), before);
        else
            EXPECT_EQ(options_.CellText(c.row, c.column), before);
        // The second toggle puts a flag back and does nothing on the other cells, so each case
        // leaves the grid as it found it for the next.
        options_.ToggleRegField(c.row, c.column);
        EXPECT_EQ(options_.CellText(c.row, c.column), before);
    }
}

TEST_F(OptionsTest, TheLimitBoxFollowsTheTypedNumberAndOkStoresIt)
{
    struct Case {
        const char* text;
        bool on;
        int limit;
    };
    // The text must be a number as a whole: "12a" gives 0, not 12, while the blanks around " 7 "
    // are ignored.
    const Case cases[] = {
        {"5", true, 5}, {"", false, 0}, {"0", false, 0}, {"abc", false, 0}, {"12a", false, 0}, {" 7 ", true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting at 40 makes the box ticked before each edit, so a stored 0 can come only from
        // the typed text and not from the case before.
        appSettings_.ResultsTable.MarkSymbolCnt = 40;
        options_.Show();
        EXPECT_TRUE(options_.MarkLimitOn());
        options_.EditMarkLimit(c.text);
        EXPECT_EQ(options_.MarkLimitOn(), c.on);
        options_.Ok();
        EXPECT_EQ(appSettings_.ResultsTable.MarkSymbolCnt, c.limit);
    }
}

TEST_F(OptionsTest, TickingTheLimitBoxGivesOneCharacterAndClearingItNone)
{
    options_.Show();
    EXPECT_EQ(options_.MarkLimitText(), "0");
    EXPECT_FALSE(options_.MarkLimitOn());
    // Ticking with a limit of 0 has to supply a number, as 0 means no limit; 1 is the smallest
    // that keeps the box on.
    options_.CheckMarkLimit(true);
    EXPECT_EQ(options_.MarkLimitText(), "1");
    options_.Ok();
    EXPECT_EQ(appSettings_.ResultsTable.MarkSymbolCnt, 1);
    options_.Show();
    EXPECT_EQ(options_.MarkLimitText(), "1");
    options_.CheckMarkLimit(false);
    EXPECT_EQ(options_.MarkLimitText(), "0");
    options_.Ok();
    EXPECT_EQ(appSettings_.ResultsTable.MarkSymbolCnt, 0);
}

TEST_F(OptionsTest, AFontSizeOutsideTheListShowsNoSizeAndIsKept)
{
    EXPECT_EQ(TOptions::SizeItems().front(), "7");
    EXPECT_EQ(TOptions::SizeItems().back(), "30");
    // The list runs from 7 to 30, so the sizes 40 and 6 lie beyond its two ends, while 30 is still
    // its last item.
    appSettings_.ResultsTable.TitleFont = {"Tahoma", 40, true, false, false};
    appSettings_.TestProtocol.TitleFont = {"Tahoma", 6, false, true, false};
    appSettings_.ResultsTable.TableFont = {"Tahoma", 30, false, false, false};
    options_.Show();
    EXPECT_EQ(TOptions::SizeItem(options_.TableFonts.Current().Size), -1);
    EXPECT_EQ(TOptions::SizeItem(options_.ProtocolFonts.Current().Size), -1);
    EXPECT_EQ(TOptions::SizeItem(7), 0);
    // An item's index is its size less 7, so 30 is item 23.
    EXPECT_EQ(TOptions::SizeItem(30), 23);
    // Category 2 is the table font, and item 1 stands for size 8. The title fonts are not touched,
    // so Ok must hand back their unlisted sizes unchanged.
    options_.TableFonts.Select(2);
    options_.TableFonts.SetSizeItem(1);
    options_.Ok();
    EXPECT_EQ(appSettings_.ResultsTable.TitleFont, (TReportFont{"Tahoma", 40, true, false, false}));
    EXPECT_EQ(appSettings_.TestProtocol.TitleFont, (TReportFont{"Tahoma", 6, false, true, false}));
    EXPECT_EQ(appSettings_.ResultsTable.TableFont.Size, 8);
}

TEST_F(OptionsTest, AutoSortDisablesTheDirectionAndStoresNoColumn)
{
    options_.Show();
    EXPECT_EQ(options_.SortItems().size(), 10u);
    EXPECT_EQ(options_.SortItems()[0], "Авто");
    EXPECT_EQ(options_.SortItems()[4], "Тест");
    EXPECT_EQ(options_.SortItem, 0);
    EXPECT_FALSE(options_.DirectionEnabled());

    // "Авто" takes item 0, so an item is one more than its column: item 4 is stored as column 3,
    // and item 0 as -1.
    options_.SortItem = 4;
    options_.SortAscending = false;
    EXPECT_TRUE(options_.DirectionEnabled());
    options_.Ok();
    EXPECT_EQ(appSettings_.ResultsTable.TableSort.Column, 3);
    EXPECT_FALSE(appSettings_.ResultsTable.TableSort.Ascending);

    options_.Show();
    EXPECT_EQ(options_.SortItem, 4);
    options_.SortItem = 0;
    EXPECT_FALSE(options_.DirectionEnabled());
    options_.Ok();
    EXPECT_EQ(appSettings_.ResultsTable.TableSort.Column, -1);
}

TEST_F(OptionsTest, ARefusedLoginWriteLeavesTheDatabaseAndTheSettingsAsTheyWere)
{
    options_.Show();
    options_.ToggleRegField(Row("Отчество"), 2);
    options_.LoginOptions = {true, true};
    options_.TableTitle = "Итоги зимней сессии";
    options_.TableFields[0].Checked = false;
    options_.ProtocolTitle = "Протокол зачёта";
    // The refused row is SYSLOGIN, while the toggled flag belongs to PATRONYMIC. An unchanged
    // snapshot therefore shows that the flag is not kept on its own either.
    FailOn("UPDATE ON SystemRegFields", "NEW.FLNAME='SYSLOGIN'");
    // Taken after FailOn, so the comparison covers what Ok does and not the preparation.
    const std::vector<std::string> before = Snapshot();

    EXPECT_THROW(options_.Ok(), Error);

    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(appSettings_.ResultsTable.Title, "Таблица результатов");
    EXPECT_TRUE(appSettings_.ResultsTable.Elements[0].Selected);
    EXPECT_EQ(appSettings_.TestProtocol.Title, "Протокол тестирования");
    // The settings may reach the disk only once the database has accepted its part; saving them
    // earlier would leave a file here.
    EXPECT_FALSE(std::filesystem::exists(appSettings_.SettingsPath()));
}

TEST_F(OptionsTest, OkStoresTheFlagsAndTheSettingsThatTheNextShowingReads)
{
    options_.Show();
    options_.ToggleRegField(Row("Отчество"), 2);
    options_.ToggleRegField(Row("e-mail"), 1);
    options_.LoginOptions = {true, true};
    options_.TableFields[5].Checked = false;
    options_.ProtocolFields[14].Checked = false;
    options_.ProtocolFonts.Select(4);
    options_.ProtocolFonts.SetStyle(false, true, true);
    options_.Ok();

    const std::vector<std::string> flags = Flags();
    EXPECT_EQ(flags[0], "SYSLOGIN|1|1|login_select");
    EXPECT_EQ(flags[1], "SYSPASSWORD|0|0|");
    EXPECT_EQ(flags[5], "PATRONYMIC|1|1|");
    EXPECT_EQ(flags[15], "MAIL|1|0|");

    // A second settings object on the same folder sees only what reached the disk, not what
    // options_ left in memory.
    TAppSettins reread(folder_.Path(), folder_.Path());
    EXPECT_FALSE(reread.ResultsTable.Elements[5].Selected);
    EXPECT_FALSE(reread.TestProtocol.Elements[14].Selected);
    EXPECT_EQ(reread.TestProtocol.BaseFont, (TReportFont{"Arial", 12, false, true, true}));

    TOptions again(module_, reread);
    again.Show();
    EXPECT_EQ(again.LoginOptions.LoginFromList, true);
    EXPECT_EQ(again.LoginOptions.NoPassword, true);
    // Row searches options_, not `again`, so its number fits here only while both list the fields
    // in the same order.
    EXPECT_EQ(again.CellText(Row("Отчество"), 2), "Да");
    EXPECT_FALSE(again.TableFields[5].Checked);
    EXPECT_EQ(again.ProtocolFonts.Categories[4].Caption, "Базовый");
    EXPECT_EQ(again.ProtocolFonts.Categories[4].Font, reread.TestProtocol.BaseFont);
}

}  // namespace
}  // namespace zelmora::console
