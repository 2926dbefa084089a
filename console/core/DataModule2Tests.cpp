/*
 * Connects the console's view of a test, where the level is a caption, with the stored record,
 * where it is a number. Writes pass through CheckTest and RecordOf before they reach the database
 * functions; GetTest makes the way back. SaveTestWithAppointments stores a test and its
 * appointments as one unit, while AddTest and UpdateTest store the test alone. The caption tables
 * at the top are indexed by stored values, so their order is part of the data format.
 */
#include "console/core/DataModule2.h"

#include "console/core/AppointWrites.h"
#include "console/core/FreeName.h"
#include "console/core/TestDialogsData.h"
#include "database/TestRows.h"
#include "platform/DatabaseValues.h"
#include "platform/Utf8Text.h"

#include <array>

namespace zelmora::console {

namespace {

// The adaptive levels by RLEVEL + 1, then the run modes step, list and step with messages.
constexpr std::array<const char*, 4> kLevelNames = {"Авто", "Максимальный", "Средний", "Минимальный"};
// ReadSnapshot uses a profile's run mode as the index into these names, so reordering them would
// mislabel existing profiles.
constexpr std::array<const char*, 3> kRunModeNames = {"Пошаговый", "Список", "Пошаговый с сообщениями"};

// The stored level is the position less one: "Средний" stands at index 2 and gives 1. The match is
// exact, and an unknown caption gives -1, the same as "Авто".
int LevelOf(const std::string& name)
{
    for (std::size_t i = 0; i < kLevelNames.size(); ++i) {
        if (name == kLevelNames[i])
            return static_cast<int>(i) - 1;
    }
    return -1;
}

// The inverse of LevelOf: 2 becomes index 3, "Минимальный". The range is tested before the cast,
// so a level such as 7 cannot index past the array.
std::string LevelName(int level)
{
    // A level the console never writes reads as automatic.
    return level >= -1 && level <= 2 ? kLevelNames[static_cast<std::size_t>(level + 1)] : kLevelNames[0];
}

TTestRecord RecordOf(const TTestInfo& test)
{
    TTestRecord record;
    record.TestName = Trim(test.TestName);
    record.TestTime = test.TestTime;
    record.RunCount = test.RunCount;
    record.RLevel = LevelOf(test.Level);
    record.AutoRun = test.AutoRun;
    record.MarkProf = Trim(test.MarkProf);
    record.ViewProf = Trim(test.ViewProf);
    record.TestFile = test.TestFile;
    return record;
}

}  // namespace

// A negative testId adds a test, any other value updates that one; the key of the stored test is
// returned. The check runs before the transaction opens, so rejected input writes nothing.
int SaveTestWithAppointments(TDataModule2& module, int testId, const TTestInfo& test, const TAppointsList& list)
{
    module.CheckTest(test);
    const TTestRecord record = RecordOf(test);
    db::Database& database = module.Connection();
    return database.Run([&] {
        int key = testId;
        db::Transaction transaction(database);
        if (key < 0)
            key = zelmora::AddTest(database, record);
        else
            zelmora::UpdateTest(database, key, record);
        // The appointments need the key that AddTest has just produced. Sharing one transaction
        // means that a failure here also leaves the test itself unsaved.
        WriteTestAppointments(database, key, list);
        transaction.Commit();
        return key;
    });
}

// The zelmora:: prefix is needed here and in the methods below: inside the class the bare name
// would find the member instead of the namespace function.
void TDataModule2::CheckTest(const TTestInfo& test) { zelmora::CheckTest(RecordOf(test), paths_.StoreFolder); }

int TDataModule2::AddTest(const TTestInfo& test)
{
    CheckTest(test);
    return zelmora::AddTest(Connection(), RecordOf(test));
}

void TDataModule2::UpdateTest(int testId, const TTestInfo& test)
{
    RequireRecord(TRecordKind::Test, testId);
    CheckTest(test);
    zelmora::UpdateTest(Connection(), testId, RecordOf(test));
}

// An unknown id is not an error: the result is a default TTestInfo whose level is "Максимальный",
// the caption for 0. Callers that must tell the two apart check with RequireRecord first, as
// ReadSnapshot does.
TTestInfo TDataModule2::GetTest(int testId)
{
    TTestInfo test;
    const std::optional<TTestRecord> record = ReadTest(Connection(), testId);
    if (!record) {
        test.Level = LevelName(0);
        return test;
    }
    test.TestName = record->TestName;
    test.TestTime = record->TestTime;
    test.RunCount = record->RunCount;
    test.Level = LevelName(record->RLevel);
    test.AutoRun = record->AutoRun;
    test.MarkProf = record->MarkProf;
    test.ViewProf = record->ViewProf;
    test.TestFile = record->TestFile;
    return test;
}

void TDataModule2::DeleteTest(int testId) { zelmora::DeleteTest(Connection(), testId); }

// Column 2 tells whether an appointment with FROMALL=1 exists, column 3 whether there is one of
// any sort. Tests with DELETED other than 0 are listed only on request.
std::vector<TTestRow> TDataModule2::FillTests(bool withDeleted)
{
    db::Database& database = Connection();
    const std::string sql =
        std::string("SELECT t.TEST_ID,t.TESTNAME,"
                    "EXISTS (SELECT 1 FROM Appoint a WHERE a.TESTID=t.TEST_ID AND a.FROMALL=1),"
                    "EXISTS (SELECT 1 FROM Appoint a WHERE a.TESTID=t.TEST_ID) FROM Tests t") +
        (withDeleted ? "" : " WHERE t.DELETED=0") + " ORDER BY t.TEST_ID";
    return database.Run([&] {
        std::vector<TTestRow> tests;
        const soci::rowset<soci::row> rows = database.Session().prepare << sql;
        for (const soci::row& row : rows) {
            // The order matters: a test appointed to all also satisfies the second condition and
            // would read "Индивидуально" if that were asked first.
            const char* appointed = db::FlagAt(row, 2) ? "Всем" : db::FlagAt(row, 3) ? "Индивидуально" : "Нет";
            tests.push_back({static_cast<int>(db::IntegerAt(row, 0)), Trim(db::TextAt(row, 1)), appointed});
        }
        return tests;
    });
}

std::string TDataModule2::NewTestName(const std::string& base)
{
    return FreeName(Trim(base), [&](const std::string& name) { return NameIsFree("Tests", "TESTNAME", name); });
}

std::vector<std::string> TDataModule2::GetLevelNames() { return {kLevelNames.begin(), kLevelNames.end()}; }

std::vector<std::string> TDataModule2::GetRunModeNames() { return {kRunModeNames.begin(), kRunModeNames.end()}; }

}  // namespace zelmora::console
