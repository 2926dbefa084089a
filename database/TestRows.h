#pragma once

#include "platform/Database.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

// A Tests row as the administrator sets it up: the test's folder in the test storage and the
// profiles it runs with.
struct TTestRecord {
    std::string TestName;
    std::chrono::seconds TestTime{0};  // 0: no time limit
    int RunCount = 0;                  // 0: unlimited
    int RLevel = -1;                   // -1 automatic, 0 maximum, 1 medium, 2 minimum
    bool AutoRun = false;
    std::string MarkProf;  // file name in data/MarkProfiles
    std::string ViewProf;  // file name in data/ViewProfiles
    std::string TestFile;  // folder name in the test storage
};

// Who an Appoint row lets take a test; the numbers are those the appointment lists keep.
enum class TAppointKind : int {
    Everybody = 0,
    Group = 1,
    User = 2,
};

// Whether a folder of the test storage may bear this name: a plain file name that is not hidden, since
// hidden folders are imports still being unpacked.
bool IsTestFolderName(std::string_view folder);
// The content.xml (letter case ignored) of a test folder in the storage; nothing unless `folder` is
// such a name of a folder, not a link, that holds one. Whether the file loads as a test is left to
// the reader.
std::optional<std::filesystem::path> TestFolderContent(const std::filesystem::path& storeFolder,
                                                       std::string_view folder);

// Refuses a record that names no test or no test folder of the storage, before anything is written:
// "Не указано имя теста", "Не указан файл теста", "Указанный файл теста отсутствует в хранилище".
void CheckTest(const TTestRecord& test, const std::filesystem::path& storeFolder);

// Removes every appointment of a test; part of the caller's transaction when there is one.
void DeleteAppointments(db::Database& database, int testId);

// Inserts the row and returns its TEST_ID.
int AddTest(db::Database& database, const TTestRecord& test);
void UpdateTest(db::Database& database, int testId, const TTestRecord& test);
// The row, texts trimmed; nothing for a test that is not there.
std::optional<TTestRecord> ReadTest(db::Database& database, int testId);
// Marks the test deleted and removes its appointments, in one change; its results keep its name.
void DeleteTest(db::Database& database, int testId);

// The TEST_ID of a test that is not deleted and has this name (letter case ignored) and folder.
std::optional<int> FindTest(db::Database& database, const std::string& testName, const std::string& testFile);

// Appoints a test to everybody, to a group or to a user (`ownerId` is GROOP_ID or USER_ID; it is
// not read for everybody).
void AddAppointment(db::Database& database, int testId, TAppointKind kind, int ownerId = 0);
bool HasAppointment(db::Database& database, int testId, TAppointKind kind, int ownerId = 0);

}  // namespace zelmora
