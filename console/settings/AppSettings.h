#pragma once

#include "console/core/DataModule2.h"
#include "console/settings/ResultsFilter.h"
#include "console/settings/ResultsTableSettings.h"
#include "console/settings/SortSettings.h"
#include "console/settings/TestProtocolSettings.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace zelmora::console {

// The console's settings: the paths of the program folder it works in, and what the user chose
// (report pages, results filter, list order) kept in wardenry.ini. One object lives for the whole
// program, made by its start and handed to every window; the program calls SaveToIni at exit.
// User-interface thread only.
class TAppSettins {
public:
    static constexpr std::string_view kSettingsFile = "wardenry.ini";
    static constexpr std::string_view kLayoutFile = "displ.ini";

    // The files in the per-user folders under Olmirex/Zelmora/1.1/Wardenry, or in the program folder
    // when those cannot be made; reads wardenry.ini.
    TAppSettins();
    // The files in the given folders; reads wardenry.ini.
    TAppSettins(std::filesystem::path iniFolder, std::filesystem::path displFolder);
    TAppSettins(const TAppSettins&) = delete;
    TAppSettins& operator=(const TAppSettins&) = delete;

    // Missing keys and files read as the first-start values.
    void LoadFromIni();
    // Raises Error naming the file when it cannot be written.
    void SaveToIni() const;

    std::filesystem::path SettingsPath() const { return IniFolder / kSettingsFile; }
    // displ.ini: the windows keep their placement and column widths there through the desktop kit's
    // TWindowLayout, as the editor's windows do in theirs.
    std::filesystem::path LayoutPath() const { return DisplFolder / kLayoutFile; }
    // What the data module works on, from the paths below.
    TDataPaths DataPaths() const;

    std::filesystem::path ProgramFolder;
    std::filesystem::path IniFolder;
    std::filesystem::path DisplFolder;
    std::filesystem::path DatabaseFile;
    std::filesystem::path StoreFolder;
    std::filesystem::path MarkProfilesFolder;
    std::filesystem::path ViewProfilesFolder;
    std::filesystem::path ReportsFolder;
    std::filesystem::path DefaultStyleFile;
    std::filesystem::path RtfExportStyleFile;
    std::filesystem::path CsvExportStyleFile;
    std::filesystem::path ServerExeName;
    std::string ServerServiceName = "ZelmoraServer";

    TResultsTableSettings ResultsTable;
    TTestProtocolSettings TestProtocol;
    TRFilter ResultFilter;
    bool ShowFilterMessage = true;
    TSortSettings UsersSort{"users", 3, 0};
    TSortSettings GoopsSort{"goops", 3, 0};
    TSortSettings TestsSort{"tests", 2, 0};
    TSortSettings ResultsSort{"results", 4, 0};
    TSortSettings MarkProfsSort{"markprofs", 1, 0};
    TSortSettings ViewProfsSort{"viewprofs", 1, 0};

private:
    void FillPaths();
};

}  // namespace zelmora::console
