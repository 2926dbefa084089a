/*
 * Checks the console's settings as a whole through TAppSettins, using real ini files in temporary
 * folders. The tests cover the defaults of a first start, the folders passed to the data module, a
 * save and reload, stored values that are out of range or unreadable, and the choice of per-user
 * folders. Most tests pass the program folder for both constructor arguments; the last one uses
 * the default constructor and steers it through environment variables. Expected element counts and
 * indexes follow the column and part tables of the settings classes.
 */
#include "console/settings/AppSettings.h"

#include "platform/IniFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Settings read from and written to a folder of their own inside a temporary program folder.
class AppSettingsTest : public ::testing::Test {
protected:
    // The path is composed on each call and nothing is created, which lets a test ask whether the
    // file exists.
    fs::path Ini() const { return program_.Path() / "wardenry.ini"; }
    void WriteIni(std::string_view text) const { program_.Folder().Write("wardenry.ini", text); }

    // GoogleTest builds a new fixture object for each test, so no ini file carries over from one
    // test to another.
    testing::ScopedProgramFolder program_;
};

TEST_F(AppSettingsTest, FirstStartShowsEverythingUnfilteredAndSortsByTheFirstColumn)
{
    // No ini file has been written at this point, so the values checked below are the defaults.
    const TAppSettins settings(program_.Path(), program_.Path());
    // The two members have different types, and a braced list in a range-for needs one common
    // type, hence the casts to the base class pointer.
    for (const auto* object : {static_cast<const TViewObjectSettings*>(&settings.ResultsTable),
                               static_cast<const TViewObjectSettings*>(&settings.TestProtocol)})
        for (const TSOSetElement& element : object->Elements)
            EXPECT_TRUE(element.Selected) << element.Key;
    EXPECT_EQ(settings.ResultsTable.Elements.size(), 9u);
    EXPECT_EQ(settings.TestProtocol.Elements.size(), 15u);
    EXPECT_EQ(settings.ResultsTable.Title, "Таблица результатов");
    EXPECT_EQ(settings.TestProtocol.Title, "Протокол тестирования");
    EXPECT_EQ(FontToString(settings.TestProtocol.RightTitleFont), "Arial;10;b;i");
    EXPECT_FALSE(settings.ResultFilter.IsActive());
    EXPECT_FALSE(settings.ResultFilter.DateManual);
    EXPECT_EQ(settings.ResultFilter.AutoDate, 10);
    EXPECT_EQ(settings.ResultFilter.DateMode, static_cast<std::uint8_t>(TDateMode::Days));
    EXPECT_TRUE(settings.ShowFilterMessage);
    for (const TSortSettings* sort : {&settings.UsersSort, &settings.GoopsSort, &settings.TestsSort,
                                      &settings.ResultsSort, &settings.MarkProfsSort, &settings.ViewProfsSort}) {
        EXPECT_EQ(sort->Column, 0) << sort->Name;
        EXPECT_TRUE(sort->Ascending) << sort->Name;
    }
    // -1 means the table has no sort column of its own, so GetOrderBy uses the column and
    // direction its caller passes.
    EXPECT_EQ(settings.ResultsTable.TableSort.Column, -1);
    EXPECT_EQ(settings.StoreFolder, program_.Path() / "cache");
    EXPECT_EQ(settings.ViewProfilesFolder, program_.Path() / "data/ViewProfiles");
    EXPECT_EQ(settings.DatabaseFile, program_.Path() / "data/tsdat.db");
    // Checked after the settings object has been built, since its constructor is what reads the
    // file.
    EXPECT_FALSE(fs::exists(Ini())) << "reading must not create the file";
    // A data folder named by ZELMORA_HOME holds no programs: the server is the one beside the console.
    EXPECT_EQ(settings.ServerExeName, fs::read_symlink("/proc/self/exe").parent_path() / "relaybrook");
}

TEST_F(AppSettingsTest, TheDataModuleGetsTheSettingsFoldersEachInItsPlace)
{
    const TAppSettins settings(program_.Path(), program_.Path());
    const TDataPaths data = settings.DataPaths();
    const struct {
        fs::path given, setting;
        const char* inProgram;
    } cases[] = {
        {data.DatabaseFile, settings.DatabaseFile, "data/tsdat.db"},
        {data.StoreFolder, settings.StoreFolder, "cache"},
        {data.ReportFolder, settings.ReportsFolder, "data/Reports"},
        {data.ViewProfilesFolder, settings.ViewProfilesFolder, "data/ViewProfiles"},
        {data.MarkProfilesFolder, settings.MarkProfilesFolder, "data/MarkProfiles"},
    };
    // Two comparisons per folder: the first catches folders swapped on the way to TDataPaths, the
    // second catches a setting that is itself wrong, which the first alone would let through.
    for (const auto& c : cases) {
        EXPECT_EQ(c.given, c.setting) << c.inProgram;
        EXPECT_EQ(c.given, program_.Path() / c.inProgram);
    }
}

TEST_F(AppSettingsTest, WhatIsSavedReadsBackInANewObject)
{
    {
        // The inner block destroys this object before the second one is built, so the values can
        // reach the reader only through the file.
        TAppSettins settings(program_.Path(), program_.Path());
        settings.ResultsTable.Elements[1].Selected = false;
        // The title contains the ";" that separates fonts and fields, to show that it is stored
        // whole and not split.
        settings.ResultsTable.Title = "Итоги; весна";
        settings.ResultsTable.MarkSymbolCnt = 12;
        settings.ResultsTable.TableHeadFont = {"Times New Roman", 9, false, true, true};
        settings.ResultsTable.TableSort.SetColumn(4);
        settings.ResultsTable.TableSort.Ascending = false;
        // With nothing selected, FieldsText gives an empty text. On reading, that has to stay
        // "none" and not turn into the default list of all parts.
        for (TSOSetElement& element : settings.TestProtocol.Elements)
            element.Selected = false;
        settings.TestProtocol.UsanswFont = {"Tahoma", 11, true, false, false};
        settings.ResultFilter.FilteredByUse = true;
        settings.ResultFilter.UseMode = 1;
        settings.ResultFilter.UseID = 4;
        settings.ResultFilter.DateManual = true;
        // One end of the window falls on midnight and the other does not, so both written date
        // forms, without and with the time, are covered.
        settings.ResultFilter.DateFrom = FromLocal({2026, 3, 5, 0, 0, 0});
        settings.ResultFilter.DateTo = FromLocal({2026, 3, 15, 14, 30, 7});
        settings.ShowFilterMessage = false;
        settings.GoopsSort.SetColumn(2);
        settings.ViewProfsSort.Ascending = false;
        settings.SaveToIni();
    }
    const TAppSettins read(program_.Path(), program_.Path());
    EXPECT_FALSE(read.ResultsTable.Elements[1].Selected);
    EXPECT_TRUE(read.ResultsTable.Elements[2].Selected);
    EXPECT_EQ(read.ResultsTable.Title, "Итоги; весна");
    EXPECT_EQ(read.ResultsTable.MarkSymbolCnt, 12);
    EXPECT_EQ(read.ResultsTable.TableHeadFont, (TReportFont{"Times New Roman", 9, false, true, true}));
    EXPECT_EQ(read.ResultsTable.TableSort.Column, 4);
    EXPECT_FALSE(read.ResultsTable.TableSort.Ascending);
    for (const TSOSetElement& element : read.TestProtocol.Elements)
        EXPECT_FALSE(element.Selected) << element.Key;
    EXPECT_EQ(read.TestProtocol.UsanswFont, (TReportFont{"Tahoma", 11, true, false, false}));
    EXPECT_TRUE(read.ResultFilter.FilteredByUse);
    EXPECT_EQ(read.ResultFilter.UseMode, 1);
    EXPECT_EQ(read.ResultFilter.UseID, 4);
    EXPECT_EQ(read.ResultFilter.DateFrom, FromLocal({2026, 3, 5, 0, 0, 0}));
    EXPECT_EQ(read.ResultFilter.DateTo, FromLocal({2026, 3, 15, 14, 30, 7}));
    EXPECT_FALSE(read.ShowFilterMessage);
    EXPECT_EQ(read.GoopsSort.Column, 2);
    EXPECT_FALSE(read.ViewProfsSort.Ascending);
    // UsersSort was left alone above, which shows that changing the direction of ViewProfsSort did
    // not spill into another list's section.
    EXPECT_TRUE(read.UsersSort.Ascending);

    const IniFile ini(Ini());
    // The "?" default tells an entry stored as empty from one that is absent: an absent Fields
    // would read back as "?".
    EXPECT_EQ(ini.ReadString("TESTREPORT", "Fields", "?"), "");
    // Element 1 was the only one turned off, so its index is the only gap.
    EXPECT_EQ(ini.ReadString("RESULTTABLE", "Fields", "?"), "0;2;3;4;5;6;7;8");
    EXPECT_EQ(ini.ReadString("RESFILTER", "DateFrom", "?"), "05.03.2026");
    EXPECT_EQ(ini.ReadString("RESFILTER", "DateTo", "?"), "15.03.2026 14:30:07");
}

TEST_F(AppSettingsTest, ASortColumnTheListDoesNotHaveFallsBackToItsDefault)
{
    const struct {
        const char* stored;
        int users;
        // The same stored text goes to both lists. Users accepts 0 to 2, so "3" becomes 0, while
        // the results table accepts -1 to 8, so "8" is kept and "9" becomes -1. Empty text and "x"
        // are not numbers and give each list its default.
        int table;
    } cases[] = {
        {"", 0, -1}, {"2", 2, 2}, {"3", 0, 3}, {"-1", 0, -1}, {"-2", 0, -1}, {"8", 0, 8}, {"9", 0, -1}, {"x", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The second section is written in lower case, although the settings ask for
        // "RESULTTABLE_ORDER", so the test also relies on section names matching in any case.
        WriteIni(std::string("[USERS_ORDER]\nColumnIndex=") + c.stored + "\nSortOrder=0\n[resulttable_order]\nColumnIndex=" +
                 c.stored + "\n");
        const TAppSettins settings(program_.Path(), program_.Path());
        EXPECT_EQ(settings.UsersSort.Column, c.users);
        // The direction is read apart from the column, so a rejected column does not reset the
        // stored SortOrder.
        EXPECT_FALSE(settings.UsersSort.Ascending);
        EXPECT_EQ(settings.ResultsTable.TableSort.Column, c.table);
    }
}

TEST_F(AppSettingsTest, FieldsSelectExactlyTheIndexesNamedAndBadFontsKeepTheirDefaults)
{
    // TitleFont has no size and the size of TableFont is not a number, so both fall back whole,
    // dropping even the readable name "Verdana". TableHeadFont is readable: "I" counts in either
    // case and the unknown style "x" is skipped.
    WriteIni("[RESULTTABLE]\nFields=\nTitleFont=Arial\nTableFont=Verdana;x;b\nTableHeadFont=Tahoma;9;I;x;b\n"
             "[TESTREPORT]\nFields= 0;2;x;;14;15;02\n");
    const TAppSettins settings(program_.Path(), program_.Path());
    for (const TSOSetElement& element : settings.ResultsTable.Elements)
        EXPECT_FALSE(element.Selected) << element.Key;
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < settings.TestProtocol.Elements.size(); ++i)
        if (settings.TestProtocol.Elements[i].Selected)
            selected.push_back(i);
    // Of " 0;2;x;;14;15;02", the blank before 0 is trimmed and 14 is the last valid index. 15 is
    // one past the end, and "x", the empty part and "02" equal no index text.
    EXPECT_EQ(selected, (std::vector<std::size_t>{0, 2, 14}));
    EXPECT_EQ(FontToString(settings.ResultsTable.TitleFont), "Arial;12;b");
    EXPECT_EQ(FontToString(settings.ResultsTable.TableFont), "Arial;8");
    EXPECT_EQ(settings.ResultsTable.TableHeadFont, (TReportFont{"Tahoma", 9, true, true, false}));
}

TEST_F(AppSettingsTest, PerUserFoldersAreTheConsolesOwnOrBothFilesStayInTheProgramFolder)
{
    TempFolder home;
    // A regular file stands where a parent folder would be needed, so folders below it cannot be
    // created.
    home.Write("plain-file", "not a folder");
    const fs::path user = home.Path() / "user";
    const struct {
        fs::path config;
        fs::path data;
        fs::path iniFolder;
        fs::path displFolder;
    } cases[] = {
        {user / "config", user / "data", user / "config/Olmirex/Zelmora/1.1/Wardenry",
         user / "data/Olmirex/Zelmora/1.1/Wardenry"},
        {home.Path() / "plain-file/config", user / "data", program_.Path(), program_.Path()},
        {user / "config", home.Path() / "plain-file/data", program_.Path(), program_.Path()},
    };
    // The last two cases break one location each, and both expect the program folder for both
    // paths: one unusable folder moves the other file as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config.string() + " " + c.data.string());
        // Both variables have to be set before the settings object is constructed, because the
        // constructor works out the folders.
        const testing::ScopedVariable config("XDG_CONFIG_HOME", c.config.string());
        const testing::ScopedVariable data("XDG_DATA_HOME", c.data.string());
        const TAppSettins settings;
        EXPECT_EQ(settings.IniFolder, c.iniFolder);
        EXPECT_EQ(settings.DisplFolder, c.displFolder);
        EXPECT_EQ(settings.SettingsPath().filename(), "wardenry.ini");
    }
}

}  // namespace
}  // namespace zelmora::console
