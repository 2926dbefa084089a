/*
 * Works out where the console's files lie and moves the user's choices between memory and the ini
 * file. Both constructors settle the two settings folders first, then derive the program paths and
 * read the ini file, whose path depends on the first folder. Loading and saving hand one IniFile
 * to each settings group in turn, so both must cover the same groups and keys.
 */
#include "console/settings/AppSettings.h"

#include "desktop/SettingsFolders.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <system_error>

namespace zelmora::console {

namespace fs = std::filesystem;

TAppSettins::TAppSettins()
{
    const SettingsFolders folders = UserSettingsFolders("Wardenry");
    IniFolder = folders.IniFolder;
    DisplFolder = folders.DisplFolder;
    FillPaths();
    LoadFromIni();
}

TAppSettins::TAppSettins(fs::path iniFolder, fs::path displFolder)
    : IniFolder(std::move(iniFolder)), DisplFolder(std::move(displFolder))
{
    FillPaths();
    LoadFromIni();
}

void TAppSettins::FillPaths()
{
    ProgramFolder = zelmora::ProgramFolder();
    const TDataPaths data = TDataPaths::InProgramFolder(ProgramFolder);
    DatabaseFile = data.DatabaseFile;
    StoreFolder = data.StoreFolder;
    MarkProfilesFolder = data.MarkProfilesFolder;
    ViewProfilesFolder = data.ViewProfilesFolder;
    ReportsFolder = data.ReportFolder;
    const fs::path styles = ProgramPath(folders::kXslStyles) / "admin";
    DefaultStyleFile = styles / "default.xsl";
    RtfExportStyleFile = styles / "rtf-export.xsl";
    CsvExportStyleFile = styles / "csv-export.xsl";
    ServerExeName = ProgramFile("relaybrook");
}

TDataPaths TAppSettins::DataPaths() const
{
    // The values are matched by position and are all paths, so a swapped pair would compile; note
    // that the view profiles come before the mark profiles.
    return {DatabaseFile, StoreFolder, ReportsFolder, ViewProfilesFolder, MarkProfilesFolder};
}

void TAppSettins::LoadFromIni()
{
    const IniFile ini(SettingsPath());
    ResultsTable.LoadFromIni(ini);
    TestProtocol.LoadFromIni(ini);
    ResultFilter.LoadFromIni(ini);
    // The key is spelled the same in SaveToIni; changing it in one place would lose the user's
    // choice.
    ShowFilterMessage = ini.ReadBool("MESSAGES", "FlterMsg", true);
    for (TSortSettings* sort : {&UsersSort, &GoopsSort, &TestsSort, &ResultsSort, &MarkProfsSort, &ViewProfsSort})
        sort->LoadFromIni(ini);
}

void TAppSettins::SaveToIni() const
{
    std::error_code ignored;
    // A folder that cannot be created is not reported here; the failure surfaces when the file is
    // saved below.
    fs::create_directories(IniFolder, ignored);
    IniFile ini(SettingsPath());
    ResultsTable.SaveToIni(ini);
    TestProtocol.SaveToIni(ini);
    ResultFilter.SaveToIni(ini);
    for (const TSortSettings* sort : {&UsersSort, &GoopsSort, &TestsSort, &ResultsSort, &MarkProfsSort, &ViewProfsSort})
        sort->SaveToIni(ini);
    ini.WriteBool("MESSAGES", "FlterMsg", ShowFilterMessage);
    ini.Save();
}

}  // namespace zelmora::console
