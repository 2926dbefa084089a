#pragma once

#include "console/core/ConsoleRecords.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

// Readies a program folder for the demonstration through the programs' own code: the data files
// of the assembled tree, the database, the sample test in the test storage with its Tests rows
// appointed to everybody, and relaybrook.ini. A folder that is ready is left as it is.
//
// The test file schemas are looked up beside the program folder that ProgramFolder() names, so
// the caller points ZELMORA_HOME at the folder being prepared.
class TProgramFolderPreparer {
public:
    static constexpr std::uint16_t kDefaultPort = 8080;
    static constexpr std::chrono::seconds kDefaultTimedTestLimit{120};
    // The sample test's folder under Samples/, and the name its storage folder starts from.
    static constexpr std::string_view kSampleTest = "demo";

    struct Options {
        std::filesystem::path ProgramFolder;
        // The assembled tree the files come from, holding Programs/, Shared/ and Samples/.
        std::filesystem::path SourceRoot;
        // None: keep the port the settings hold, or the default for new settings.
        std::optional<std::uint16_t> Port;
        // The limit of the timed demo test when its row is made.
        std::chrono::seconds TimedTestLimit = kDefaultTimedTestLimit;
    };

    explicit TProgramFolderPreparer(Options options);

    // Returns what was changed, one line each; nothing when the folder was ready.
    std::vector<std::string> Prepare();

    // The demo's Tests rows, without their storage folder.
    std::vector<console::TTestInfo> DemoTests() const;

private:
    void InstallDataFiles();
    void InstallTree(const std::filesystem::path& from, const std::filesystem::path& to);
    void MakeFolders();
    std::string StoreSampleTest();
    void AddDemoTests(const std::string& testFolder);
    void WriteSettings();

    Options options_;
    std::vector<std::string> changes_;
};

}  // namespace zelmora
