#pragma once

#include "platform/Database.h"
#include "database/DataRecords.h"
#include "database/DatabaseFile.h"
#include "server/UserNames.h"
#include "server/ViewProfileMap.h"
#include "database/XMLTools.h"

#include <libxml/tree.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

class TSettingsManager;

// Every database access of the server. Values from a request are always bound, never joined
// into SQL; the page operations append their elements to the page being built. Failures of the
// database raise DatabaseError; a row that is not there raises an Error that says so. Thread-safe:
// the calls take turns on the one connection, each a read of a few rows through a kept query; a
// request's only write (a registration) waits at most the connection's busy time-out.
class TDataManager {
public:
    // Opens the database that the settings name, creating it with its default rows when the
    // folder never had one (DatabaseError when either fails, or when the database is missing
    // from a folder that had it). A database of an older version gets the indexes it lacks (its
    // passwords stored as typed are hashed later, in the background: TPlainPasswords); the
    // database and the report folder are made private to the server's user and group.
    explicit TDataManager(const TSettingsManager& settings);
    TDataManager(const TDataManager&) = delete;
    TDataManager& operator=(const TDataManager&) = delete;
    ~TDataManager();

    db::Database& Connection() { return database_; }
    // Raises EDatabaseFileChanged when the database file is no longer the one opened: nothing is
    // to be written then.
    void CheckFile() const { file_.Check(); }

    // USER_ID of the user who is not deleted, has this login (trimmed, letter case ignored) and,
    // unless passwords are off, this password (as PasswordMatches checks it); else -1.
    int CheckLogin(const std::string& login, const std::string& password);
    TLoginFlags GetLoginFlags();
    // True while some group is open to self-registration.
    bool RegistrationAllowed();

    TRegFieldList GetRegFields();
    // The choices of a select field, trimmed, as the register page offers them.
    std::vector<std::string> GetSelectValues(const TFieldRec& field);
    // The value stored in Users for an entered value: for a select field the key of the chosen
    // row among those the field offers (DatabaseError when there is none), else the value itself.
    std::string ResolveRegValue(const TRegElement& element);
    // True when a user who is not deleted holds `value` in `column` (letter case ignored, the
    // stored value trimmed).
    bool ValueExists(const std::string& value, const std::string& column);
    // Inserts a user with the elements' values, the password as StoredPassword makes it; the other
    // columns keep their defaults.
    int InsertUser(const TRegElementList& elements);

    // The first test (by key) that is not deleted, starts by itself, is appointed to the user
    // (to him, to his group or to everybody) and has no result of his; else -1.
    int FindAutoRunTest(int userId);
    // The test about to start for the user. A test that is missing, deleted or not appointed to
    // him raises EServerException "100" "Тест не найден"; runs left is never below 0 for a
    // limited test.
    TTestInfo GetTestInfo(int testId, int userId);

    // `user` with the user's names; nothing for a user who is not there.
    void AddUserNode(xmlNode* parent, int userId);
    static void AddUserNode(xmlNode* parent, const TUserNames& names);
    // The user's names; none for a user who is not there.
    std::optional<TUserNames> GetUserNames(int userId);
    // `login-list` with the logins of the users who are not deleted, sorted.
    void AddLoginListNode(xmlNode* parent);
    // `test-list` with the tests the user may take now; `runningTestId` (-1: none) is marked active.
    void AddTestListNode(xmlNode* parent, int runningTestId, int userId);
    // `result-list` with the user's results that their view profiles let him see, oldest first.
    void AddResultListNode(xmlNode* parent, int userId);
    TViewProfileMap GetViewProfileMap() const;

    // The view profile file name of a result's test.
    std::string GetReportViewProfile(int reportId);
    // `test`, `summary` and the stored report of one of the user's results; returns the test's
    // folder name. A result that is not his, or whose file is missing or unreadable, raises
    // Error and adds nothing.
    std::string AddReportNodes(xmlNode* parent, int reportId, int userId);

    // The login of a user and the folder of a test, whether deleted or not; none when there is no
    // such row (a run journaled for another database names users and tests that are not here).
    std::optional<std::string> GetUserLogin(int userId);
    std::optional<std::string> GetTestFolder(int testId);

    // Records a finished run; returns its REP_ID.
    int InsertReport(const TResultInfo& info);
    // Whether a Reports row of the run is there already: its user, test, beginning, time spent,
    // questions answered and rating.
    bool HasReport(const TResultInfo& info);

private:
    struct TKeptQueries;

    static db::Database OpenOrCreate(const std::filesystem::path& file);
    TKeptQueries& Kept();

    std::recursive_mutex mutex_;
    std::filesystem::path viewProfileFolder_;
    std::filesystem::path reportFolder_;
    db::Database database_;
    // The database file as it was when it was opened.
    TDatabaseFile file_;
    // The queries of the pages every examinee asks for, prepared when first needed; they go
    // before the connection.
    std::unique_ptr<TKeptQueries> kept_;
};

}  // namespace zelmora
