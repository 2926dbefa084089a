#pragma once

#include "console/core/ConsoleRecords.h"
#include "console/core/DatabaseFile.h"
#include "console/storage/RecordGone.h"
#include "console/storage/RecordSnapshot.h"
#include "console/core/ProcessSensor.h"
#include "console/storage/ProfileFolders.h"
#include "console/storage/TestStore.h"
#include "platform/Database.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora::console {

// The parts of a full name, trimmed, joined by single blanks; empty parts are left out.
std::string Fio(const std::string& last, const std::string& first, const std::string& patronymic);
// The same into `fio`, whose room is used again.
void AssignFio(std::string& fio, std::string_view last, std::string_view first, std::string_view patronymic);

// Where the console's data lies; InProgramFolder is the one place that names these folders.
struct TDataPaths {
    std::filesystem::path DatabaseFile;
    std::filesystem::path StoreFolder;   // the test storage
    std::filesystem::path ReportFolder;  // the report files of the results
    std::filesystem::path ViewProfilesFolder;
    std::filesystem::path MarkProfilesFolder;

    static TDataPaths InProgramFolder(const std::filesystem::path& programFolder);
};

// The console's one gateway to the shared database, the test storage and the profile folders.
// Every change of several rows is one transaction; failures raise Error with the message the
// console shows.
class TDataModule2 {
public:
    explicit TDataModule2(TDataPaths paths);
    // The storage and the profile folders hold on to the connection.
    TDataModule2(const TDataModule2&) = delete;
    TDataModule2& operator=(const TDataModule2&) = delete;

    // Opens the database the server made; a failure names the file and the cause.
    void Connect();
    // The open connection, once the file is seen to be the one that was opened: a file removed or
    // replaced meanwhile is refused with a message that names it, so nothing is read from or
    // written to a file nobody will see again.
    db::Database& Connection();
    const TDataPaths& Paths() const { return paths_; }

    // The test storage and the profile folders on this connection, until the next Connect (the
    // message of Connection before the first).
    TTestStore& TestStore();
    TProfileFolders& ProfileFolders();
    // The storage's clean-up, reporting to the sensor; a cancel stops it after the entry in hand.
    void CleanTestStore(TProcessSensor& sensor);

    // Raises ERecordGone when the record is no longer there for the console: removed, or a user or
    // test marked deleted, meanwhile. The updates below check it themselves.
    void RequireRecord(TRecordKind kind, int id);
    // A record as its dialog shows it: `key` for rows and for the tests of a user or group, `file`
    // for a profile; the document kinds and the registration form need neither. A record that is
    // gone raises ERecordGone.
    TRecordSnapshot ReadSnapshot(TRecordKind kind, int key = -1, const std::string& file = {});
    // Runs `write` only when the record is still as `opened` read it, in one transaction with the
    // reading, so that no other console's save comes between; otherwise raises ERecordChanged
    // (or ERecordGone) and writes nothing. Every dialog that edits a stored record saves through here.
    void SaveUnchanged(const TRecordSnapshot& opened, const std::function<void()>& write);

    // Users. A group or document name that matches no row stands for the "(НЕТ)" row.
    // Refuses an empty login, one that another user holds, and a login given anew that could pass
    // for another one (invisible characters, Latin and Cyrillic letters mixed).
    void CheckUser(const TUserInfo& user, int ownId);
    int AddUser(const TUserInfo& user);
    // An empty SysPassword keeps the stored password.
    void UpdateUser(int userId, const TUserInfo& user);
    // Empty fields for a user who is not there; SysPassword is always empty.
    TUserInfo GetUser(int userId);
    // Soft deletion, with the user's appointments.
    void DeleteUser(int userId);
    std::vector<TUserRow> FillUsers(bool withDeleted);
    std::string NewUserLogin(const std::string& base);

    // Groups; deleting one moves its users to the "(НЕТ)" row. A name that another group has
    // (letter case and blanks around it aside) is refused, as logins are.
    void CheckGroup(const TGroopInfo& group, int ownId);
    int AddGroup(const TGroopInfo& group);
    void UpdateGroup(int groupId, const TGroopInfo& group);
    TGroopInfo GetGroup(int groupId);
    void DeleteGroup(int groupId);
    std::vector<TGroupRow> FillGroups();
    std::vector<std::string> GetGroupNames();
    std::string NewGroupName(const std::string& base);

    // Kinds of identity document; deleting one moves its users to the "(НЕТ)" row.
    int AddDocument(const std::string& name);
    void UpdateDocument(int documentId, const std::string& name);
    void DeleteDocument(int documentId);
    std::vector<TDocRec> FillDocuments();
    std::vector<std::string> GetDocumentNames();

    // The registration form and the login options, as the server's pages read them.
    TRegFieldList GetRegFields();
    void SaveRegFields(const TRegFieldList& fields);
    TLoginOptions GetLoginOptions();
    void SetLoginOptions(const TLoginOptions& options);

    // Tests.
    void CheckTest(const TTestInfo& test);
    int AddTest(const TTestInfo& test);
    void UpdateTest(int testId, const TTestInfo& test);
    TTestInfo GetTest(int testId);
    // Soft deletion, with the test's appointments.
    void DeleteTest(int testId);
    std::vector<TTestRow> FillTests(bool withDeleted);
    std::string NewTestName(const std::string& base);
    static std::vector<std::string> GetLevelNames();
    static std::vector<std::string> GetRunModeNames();

    // Appointments. A group's or a user's list rewrites every appointment to everybody as well,
    // so it must hold every such test, as GetGroupTests and GetUserTests give it.
    TAppointsList GetAppointments(int testId);
    void SaveAppointments(int testId, const TAppointsList& list);
    TAppointsList GetGroupTests(int groupId);
    void SaveGroupTests(int groupId, const TAppointsList& list);
    TAppointsList GetUserTests(int userId);
    void SaveUserTests(int userId, const TAppointsList& list);

    // Removes the softly deleted tests and users that no result refers to; a cancel through the
    // sensor stops it after the row in hand.
    void PurgeDeleted(TProcessSensor& sensor);
    // Results of deleted users and tests count like any other.
    std::vector<TResultRow> FillResults(const TResultConditions& conditions);
    // The same rows handed over one by one as they are read, in the same record each time.
    void FillResults(const TResultConditions& conditions, const std::function<void(const TResultRow&)>& each);
    // `orderBy` is a whole ORDER BY clause over the columns of Reports, Tests, Users and Groops.
    std::vector<TResultSelection> SelectResults(const TResultConditions& conditions, const std::string& orderBy);
    // Nothing for a result whose row, user, group or test is gone.
    std::optional<TResultDetails> GetResult(int reportId);
    long long GetResultCount();
    // Removes a result, then its report file when that is a plain file of the report folder.
    void DeleteResult(int reportId);

private:
    int GroupIdByName(const std::string& name);
    int DocumentIdByName(const std::string& name);
    bool NameIsFree(const std::string& table, const std::string& column, const std::string& name);

    TDataPaths paths_;
    std::optional<db::Database> database_;
    std::optional<TDatabaseFile> file_;
    std::optional<TTestStore> store_;
    std::optional<TProfileFolders> profiles_;
};

}  // namespace zelmora::console
