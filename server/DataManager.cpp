/*
 * Runs the server's queries over one SOCI connection and turns the rows into records or into nodes
 * of the page being built. Operations that query take mutex_ first, then work inside database_.Run
 * or through a helper given database_, so the kept statements and their shared variables serve one
 * call at a time. The mutex is recursive because InsertUser calls ResolveRegValue while holding
 * it. Frequent queries sit in TKeptQueries, prepared at the first use of Kept(); the others are
 * built for each call.
 */
#include "server/DataManager.h"

#include "server/DatabaseGone.h"

#include "database/DatabaseCreator.h"
#include "database/LoginOptions.h"
#include "database/RegFields.h"
#include "database/ReportRows.h"
#include "database/UserRows.h"
#include "platform/Clock.h"
#include "platform/DatabaseValues.h"
#include "platform/FileNames.h"
#include "platform/KeptQuery.h"
#include "platform/PrivateAccess.h"
#include "platform/PasswordHash.h"
#include "platform/Utf8Text.h"
#include "platform/XmlDocument.h"
#include "server/LoginCheck.h"
#include "server/ServerException.h"
#include "server/SettingsManager.h"

#include <algorithm>
#include <utility>

namespace zelmora {

namespace fs = std::filesystem;
using db::FetchEach;
using db::FetchFirst;

namespace {

// Raised in an EServerException with a text of its own, so the error page shows that text and not
// the general one that goes with the same code.
constexpr const char* kOtherFailureCode = "100";
constexpr const char* kTestNotFound = "Тест не найден";
// InsertUser compares field names with this one, ignoring letter case, to send the value through
// StoredPassword.
constexpr const char* kPasswordField = "SYSPASSWORD";
// One message for both an unacceptable name and a path that is not a regular file.
constexpr const char* kReportFileNotFound = "Report file not found";

// Tests appointed to the user :parUserId: to him, to everybody, or to his group. Written for a
// Tests row named t; the indexes on Appoint keep it to a few rows per test. A row appointed to
// one user or to everybody holds GROOPID 0, so group 0 is no group at all.
constexpr const char* kAppointedToUser =
    "EXISTS (SELECT 1 FROM Appoint a WHERE a.TESTID=t.TEST_ID AND (a.USERID=:parUserId OR a.FROMALL=1"
    " OR (a.GROOPID>0 AND a.GROOPID=(SELECT u.GROOP FROM Users u WHERE u.USER_ID=:parUserId))))";

// How many results the user :parUserId has of the test t, through the index on Reports.
constexpr const char* kRunsOfUser = "(SELECT COUNT(*) FROM Reports r WHERE r.USERID=:parUserId AND r.TESTID=t.TEST_ID)";

// Narrows to int without a range check, so it is for keys, counts and levels that fit one.
int IntAt(const soci::row& row, std::size_t column) { return static_cast<int>(db::IntegerAt(row, column)); }

void AddTestNode(xmlNode* parent, const std::string& testId, const std::string& testName)
{
    xml::SetAttribute(xml::AddElement(parent, "test", testName), "id", testId);
}

// The report folder and every report in it, private to the server's user and group.
void RestrictReportFolder(const fs::path& folder)
{
    // With an error_code a failed creation does not throw, and a folder that exists is no failure;
    // access is restricted in either case.
    std::error_code error;
    fs::create_directories(folder, error);
    RestrictAccessBelow(folder);
}

}  // namespace

// Bound by reference: each run sets the values, then fetches.
struct TDataManager::TKeptQueries {
    // Prepares the statements without running them. They hold the addresses of the members below,
    // so the struct must stay where it was built; Kept() keeps it on the heap. A name that occurs
    // several times in a query, as :parUserId does in testInfo, is bound once.
    explicit TKeptQueries(soci::session& sql)
        : userNames((sql.prepare << "SELECT FIRSTNAME,LASTNAME,PATRONYMIC FROM Users WHERE USER_ID=:parUserId",
                     soci::use(userId, "parUserId"), soci::into(userNamesRow))),
          testInfo((sql.prepare << std::string("SELECT t.TESTFILE,t.TESTNAME,t.TESTTIME,t.RUNCOUNT,t.MARKPROF,"
                                               "t.VIEWPROF,t.RLEVEL,") +
                                       kRunsOfUser + " FROM Tests t WHERE t.TEST_ID=:parTestId AND t.DELETED=0 AND " +
                                       kAppointedToUser,
                    soci::use(testId, "parTestId"), soci::use(userId, "parUserId"), soci::into(testInfoRow))),
          autoRun((sql.prepare << std::string("SELECT t.TEST_ID FROM Tests t WHERE t.AUTORUN=1 AND t.DELETED=0 AND ") +
                                      kAppointedToUser +
                                      " AND NOT EXISTS (SELECT 1 FROM Reports r WHERE r.USERID=:parUserId AND "
                                      "r.TESTID=t.TEST_ID) ORDER BY t.TEST_ID LIMIT 1",
                   soci::use(userId, "parUserId"), soci::into(autoRunRow))),
          testList((sql.prepare << std::string("SELECT t.TEST_ID,t.TESTNAME FROM Tests t WHERE t.DELETED=0 AND ") +
                                       kAppointedToUser + " AND (COALESCE(t.RUNCOUNT,0)=0 OR " + kRunsOfUser +
                                       "<t.RUNCOUNT) ORDER BY t.TEST_ID",
                    soci::use(userId, "parUserId"), soci::into(testListRow))),
          openGroup((sql.prepare << "SELECT GROOP_ID FROM Groops WHERE AUTOREG=1 LIMIT 1", soci::into(openGroupRow)))
    {
    }

    // The variables and rows are declared before the statements: members are destroyed in reverse
    // order, so a statement never outlives what it is bound to. userId is shared by four of the
    // statements.
    int userId = 0;
    int testId = 0;
    // Each statement has its own row, because a soci::row carries the column descriptions of the
    // query it was bound to.
    soci::row userNamesRow;
    soci::row testInfoRow;
    soci::row autoRunRow;
    soci::row testListRow;
    soci::row openGroupRow;
    soci::statement userNames;
    soci::statement testInfo;
    soci::statement autoRun;
    soci::statement testList;
    soci::statement openGroup;
};

// Defined here because deleting kept_ needs the complete TKeptQueries, which the header only
// declares.
TDataManager::~TDataManager() = default;

// The caller must hold mutex_, since the test and the assignment are not otherwise guarded. If
// preparing throws, kept_ stays empty and the next call tries again.
TDataManager::TKeptQueries& TDataManager::Kept()
{
    if (!kept_)
        kept_ = database_.Run([&] { return std::make_unique<TKeptQueries>(database_.Session()); });
    return *kept_;
}

// database_ is declared before file_, so a missing file has already been created when file_
// records it. If opening throws, the report folder is left untouched.
TDataManager::TDataManager(const TSettingsManager& settings)
    : viewProfileFolder_(settings.ViewProfileFolder()),
      reportFolder_(settings.ReportFolder()),
      database_(OpenOrCreate(settings.DatabaseFile())),
      file_(settings.DatabaseFile())
{
    RestrictReportFolder(reportFolder_);
}

// An absent file with a marker raises EDatabaseGone; an absent file without one is created and
// returned at once; a file that is present is opened, marked if needed and upgraded.
db::Database TDataManager::OpenOrCreate(const fs::path& file)
{
    std::error_code error;
    const std::optional<fs::path> marker = TDatabaseCreator::FindMarker(file);
    // symlink_status does not follow links, so a dangling link counts as present and goes on to
    // Open. So does a path whose status cannot be read, for its type is then none, not not_found.
    if (fs::symlink_status(file, error).type() == fs::file_type::not_found) {
        if (marker)
            throw EDatabaseGone(file, *marker);
        return TDatabaseCreator().Create(file);
    }
    // Opening comes before marking, so a file that fails to open gets no marker. An empty optional
    // differs from every path, so the comparison below covers both no marker and a marker at
    // another path.
    db::Database database = db::Database::Open(file);
    // A folder readied before this marker existed gets it now.
    if (marker != TDatabaseCreator::MarkerFile(file))
        TDatabaseCreator::WriteMarker(file);
    // A failed upgrade is raised again as a DatabaseError that names the file.
    try {
        TDatabaseCreator::Upgrade(database);
    } catch (const std::exception& error) {
        // The cause survives the rewrapping when the exception carries one; any other exception is
        // reported as Other.
        const auto* caused = dynamic_cast<const ECausedError*>(&error);
        throw db::DatabaseError("cannot upgrade database '" + file.string() + "': " + error.what(),
                                caused ? caused->Cause() : TFailureCause::Other, file.string());
    }
    return database;
}

// The lock is held until MatchLogin has checked the password, so other database calls wait for
// that too.
int TDataManager::CheckLogin(const std::string& login, const std::string& password)
{
    const std::lock_guard lock(mutex_);
    return MatchLogin(TLoginQuery(database_).Find(login), password);
}

TLoginFlags TDataManager::GetLoginFlags()
{
    const std::lock_guard lock(mutex_);
    return ReadLoginFlags(database_);
}

bool TDataManager::RegistrationAllowed()
{
    const std::lock_guard lock(mutex_);
    TKeptQueries& kept = Kept();
    // Only the presence of a row matters, which FetchFirst returns; the reader is empty because
    // the group's key is not used.
    return database_.Run([&] { return FetchFirst(kept.openGroup, kept.openGroupRow, [](const soci::row&) {}); });
}

TRegFieldList TDataManager::GetRegFields()
{
    const std::lock_guard lock(mutex_);
    return ReadRegFields(database_);
}

// Table and column names cannot be bound as parameters, so they go through CheckedSqlName, while
// the filter is joined in as an SQL condition.
std::vector<std::string> TDataManager::GetSelectValues(const TFieldRec& field)
{
    const std::lock_guard lock(mutex_);
    // The source names and the filter are the administrator's settings, not the examinee's.
    std::string sql = "SELECT " + CheckedSqlName(field.FLSOURCEFIELD) + " FROM " +
                      CheckedSqlName(field.FLSOURCETABLE);
    if (!field.FLSOURCEFILTER.empty())
        sql += " WHERE " + field.FLSOURCEFILTER;
    // The choices come in the order of their keys, not of their texts. ResolveRegValue sorts the
    // same way, so of two equal texts the first one's key is stored.
    sql += " ORDER BY " + CheckedSqlName(field.FLSOURCEVALUE);
    return database_.Run([&] {
        // Made inside the lambda, so each run of it starts with an empty list.
        std::vector<std::string> values;
        const soci::rowset<soci::row> rows = database_.Session().prepare << sql;
        for (const soci::row& row : rows)
            values.push_back(Trim(db::TextAt(row, 0)));
        return values;
    });
}

// May be entered with the mutex already held by the same thread, as InsertUser does.
std::string TDataManager::ResolveRegValue(const TRegElement& element)
{
    const std::lock_guard lock(mutex_);
    const TFieldRec& field = element.Field;
    // Only a select field needs the lookup; other values are returned exactly as entered.
    if (field.FLTYPE != kFieldSelect)
        return element.Value;
    // The stored text is trimmed because the page offers it trimmed, and both sides are compared
    // without letter case: a stored " Moscow " is found for "moscow". The entered value itself is
    // not trimmed.
    const db::SqlDialect& d = database_.Dialect();
    // Only rows the field offers count, so a crafted post cannot reach one the filter keeps out.
    std::string sql = "SELECT " + CheckedSqlName(field.FLSOURCEVALUE) + " FROM " +
                      CheckedSqlName(field.FLSOURCETABLE) + " WHERE " +
                      d.NoCase("trim(" + CheckedSqlName(field.FLSOURCEFIELD) + ")") + "=" + d.NoCase(":parValue");
    // The parentheses keep an OR in the filter from undoing the text condition: without them, "A=1
    // OR B=1" would accept a row with B=1 whatever its text.
    if (!field.FLSOURCEFILTER.empty())
        sql += " AND (" + field.FLSOURCEFILTER + ")";
    // Fixes which row wins when several have the same text: the one with the lowest key.
    sql += " ORDER BY " + field.FLSOURCEVALUE + " LIMIT 1";
    return database_.Run([&] {
        soci::session& session = database_.Session();
        soci::row row;
        // The query runs at the end of this expression. got_data speaks of the session's latest
        // statement, so it is asked before any other.
        session << sql, soci::use(element.Value, "parValue"), soci::into(row);
        if (!session.got_data())
            throw db::DatabaseError("cannot find the choice '" + element.Value + "' of field '" + field.FLNAME + "'");
        return db::TextAt(row, 0);
    });
}

bool TDataManager::ValueExists(const std::string& value, const std::string& column)
{
    const std::lock_guard lock(mutex_);
    return FindActiveUserByValue(database_, column, value).has_value();
}

// Values are resolved before the insert, so a choice that cannot be found raises its error while
// no user row has been written yet.
int TDataManager::InsertUser(const TRegElementList& elements)
{
    const std::lock_guard lock(mutex_);
    std::vector<TUserColumn> columns;
    for (const TRegElement& element : elements) {
        columns.push_back({element.Field.FLNAME, SameTextNoCase(element.Field.FLNAME, kPasswordField)
                                                     ? StoredPassword(element.Value)
                                                     : ResolveRegValue(element)});
    }
    // The qualified name reaches the free function; a plain InsertUser would find this member
    // instead.
    return zelmora::InsertUser(database_, columns);
}

// One result of any kind stops the automatic start, whatever RUNCOUNT says: a test with RUNCOUNT 3
// and one result is not picked again.
int TDataManager::FindAutoRunTest(int userId)
{
    const std::lock_guard lock(mutex_);
    TKeptQueries& kept = Kept();
    return database_.Run([&] {
        // The statement reads this variable when it executes, so it must be set before FetchFirst.
        kept.userId = userId;
        int testId = -1;
        FetchFirst(kept.autoRun, kept.autoRunRow, [&](const soci::row& row) { testId = IntAt(row, 0); });
        return testId;
    });
}

// A test with no runs left is still returned, with RunsLeft 0 and no exception, so refusing the
// start is up to the caller.
TTestInfo TDataManager::GetTestInfo(int testId, int userId)
{
    const std::lock_guard lock(mutex_);
    TKeptQueries& kept = Kept();
    return database_.Run([&] {
        kept.testId = testId;
        kept.userId = userId;
        TTestInfo info;
        // Columns are read by position: indexes 0 to 7 must follow the SELECT list of testInfo,
        // whose last column is the number of the user's results.
        const bool found = FetchFirst(kept.testInfo, kept.testInfoRow, [&](const soci::row& row) {
            info.TESTFILE = Trim(db::TextAt(row, 0));
            info.TESTNAME = db::TextAt(row, 1);
            info.TESTTIME = std::chrono::seconds(db::IntegerAt(row, 2));
            // With RUNCOUNT 3, one result leaves 2 runs and five results leave 0; RUNCOUNT 0 gives
            // -1.
            const int runCount = IntAt(row, 3);
            info.MARKPROF = Trim(db::TextAt(row, 4));
            info.VIEWPROF = Trim(db::TextAt(row, 5));
            info.RLEVEL = IntAt(row, 6);
            // Never -1 for a limited test: -1 means unlimited, also after RUNCOUNT was lowered.
            info.RunsLeft = runCount != 0 ? std::max(runCount - IntAt(row, 7), 0) : -1;
        });
        if (!found)
            throw EServerException(kOtherFailureCode, kTestNotFound);
        return info;
    });
}

void TDataManager::AddUserNode(xmlNode* parent, int userId)
{
    // The mutex is free again once the names are fetched; the nodes are built without it.
    if (const std::optional<TUserNames> names = GetUserNames(userId))
        AddUserNode(parent, *names);
}

// Uses neither the database nor the mutex, so it also serves names fetched earlier.
void TDataManager::AddUserNode(xmlNode* parent, const TUserNames& names)
{
    xmlNode* user = xml::AddElement(parent, "user");
    xml::AddElement(user, "first-name", names.first);
    xml::AddElement(user, "last-name", names.last);
    xml::AddElement(user, "patronymic-name", names.patronymic);
}

// The query has no DELETED condition, so a deleted user's names are returned too.
std::optional<TUserNames> TDataManager::GetUserNames(int userId)
{
    const std::lock_guard lock(mutex_);
    TKeptQueries& kept = Kept();
    std::optional<TUserNames> names;
    database_.Run([&] {
        // names lives outside the lambda, so it is cleared to keep nothing from an earlier run of
        // it.
        names.reset();
        kept.userId = userId;
        FetchFirst(kept.userNames, kept.userNamesRow, [&](const soci::row& row) {
            names = TUserNames{db::TextAt(row, 0), db::TextAt(row, 1), db::TextAt(row, 2)};
        });
    });
    return names;
}

// Tells three cases apart: no row gives nullopt, a null login gives an empty string, and any other
// login is trimmed.
std::optional<std::string> TDataManager::GetUserLogin(int userId)
{
    const std::lock_guard lock(mutex_);
    return database_.Run([&] {
        std::string login;
        // SOCI throws when a null is fetched into a string that has no indicator.
        soci::indicator present = soci::i_null;
        database_.Session() << "SELECT SYSLOGIN FROM Users WHERE USER_ID=:parUserId", soci::use(userId, "parUserId"),
            soci::into(login, present);
        // The optional is spelled out because a string and nullopt have no common type for the
        // conditional operator.
        return database_.Session().got_data() ? std::optional<std::string>(present == soci::i_ok ? Trim(login) : "")
                                              : std::nullopt;
    });
}

// As in GetUserLogin, nullopt means no such test, while an empty string means a row whose TESTFILE
// is null or blank.
std::optional<std::string> TDataManager::GetTestFolder(int testId)
{
    const std::lock_guard lock(mutex_);
    return database_.Run([&] {
        std::string folder;
        soci::indicator present = soci::i_null;
        database_.Session() << "SELECT TESTFILE FROM Tests WHERE TEST_ID=:parTestId", soci::use(testId, "parTestId"),
            soci::into(folder, present);
        return database_.Session().got_data() ? std::optional<std::string>(present == soci::i_ok ? Trim(folder) : "")
                                              : std::nullopt;
    });
}

void TDataManager::AddLoginListNode(xmlNode* parent)
{
    const std::lock_guard lock(mutex_);
    database_.Run([&] {
        // The second sort key gives a fixed order to logins that differ only in letter case.
        const soci::rowset<soci::row> rows =
            database_.Session().prepare << "SELECT SYSLOGIN FROM Users WHERE DELETED=0 ORDER BY " +
                                               database_.Dialect().NoCase("SYSLOGIN") + ",SYSLOGIN";
        // Added after the query has been executed, so a query that fails to run leaves no empty
        // list in the page.
        xmlNode* list = xml::AddElement(parent, "login-list");
        for (const soci::row& row : rows)
            xml::AddElement(list, "user-login", Trim(db::TextAt(row, 0)));
    });
}

// A test leaves the list once the user's results reach RUNCOUNT: 1 of 2 keeps it, 2 of 2 drops it,
// and RUNCOUNT 0 or null sets no limit. The running test is marked only if the query still returns
// it.
void TDataManager::AddTestListNode(xmlNode* parent, int runningTestId, int userId)
{
    const std::lock_guard lock(mutex_);
    TKeptQueries& kept = Kept();
    database_.Run([&] {
        kept.userId = userId;
        // Created before the rows are read, so a user without tests gets an empty list element.
        xmlNode* list = xml::AddElement(parent, "test-list");
        FetchEach(kept.testList, kept.testListRow, [&](const soci::row& row) {
            const int testId = IntAt(row, 0);
            xmlNode* test = xml::AddElement(list, "test", db::TextAt(row, 1));
            xml::SetAttribute(test, "id", std::to_string(testId));
            xml::SetAttribute(test, "active", testId == runningTestId ? "1" : "0");
        });
    });
}

// Needs no lock, since the folder is set in the constructor and not changed afterwards.
TViewProfileMap TDataManager::GetViewProfileMap() const { return TViewProfileMap(viewProfileFolder_); }

void TDataManager::AddResultListNode(xmlNode* parent, int userId)
{
    const std::lock_guard lock(mutex_);
    // One map serves the whole list.
    TViewProfileMap profiles = GetViewProfileMap();
    database_.Run([&] {
        // The summary columns come first, so the extra ones are read from kSummaryColumnCount on:
        // +0 REP_ID, +1 TESTID, +2 TESTNAME, +3 VIEWPROF. Adding a column in between shifts these
        // indexes. REP_ID settles the order of results with the same beginning.
        const soci::rowset<soci::row> rows =
            (database_.Session().prepare << std::string("SELECT ") + kSummaryColumns +
                                                ",r.REP_ID,r.TESTID,t.TESTNAME,t.VIEWPROF FROM Reports r"
                                                " JOIN Tests t ON t.TEST_ID=r.TESTID WHERE r.USERID=:parUserId"
                                                " ORDER BY r.BEGDATE,r.REP_ID",
             soci::use(userId, "parUserId"));
        xmlNode* list = xml::AddElement(parent, "result-list");
        for (const soci::row& row : rows) {
            const TResultVisibility visibility = profiles.Visibility(Trim(db::TextAt(row, kSummaryColumnCount + 3)));
            // A hidden result is left out entirely, while NoReport still lists its summary and
            // only marks the report as unavailable.
            if (visibility == TResultVisibility::Hidden)
                continue;
            xmlNode* result = xml::AddElement(list, "result");
            xml::SetAttribute(result, "id", db::TextAt(row, kSummaryColumnCount));
            xml::SetAttribute(result, "rep-available", visibility == TResultVisibility::NoReport ? "0" : "1");
            AddTestNode(result, Trim(db::TextAt(row, kSummaryColumnCount + 1)),
                        Trim(db::TextAt(row, kSummaryColumnCount + 2)));
            AddSummaryNode(result, SummaryAt(row));
        }
    });
}

// Selects by the report's key alone; whether the result belongs to the user is checked in
// AddReportNodes.
std::string TDataManager::GetReportViewProfile(int reportId)
{
    const std::lock_guard lock(mutex_);
    return database_.Run([&] {
        soci::session& sql = database_.Session();
        soci::row row;
        sql << "SELECT t.VIEWPROF FROM Reports r JOIN Tests t ON t.TEST_ID=r.TESTID WHERE r.REP_ID=:parRepId",
            soci::use(reportId, "parRepId"), soci::into(row);
        if (!sql.got_data())
            throw Error("cannot find report '" + std::to_string(reportId) + "'");
        return Trim(db::TextAt(row, 0));
    });
}

// The lookup, the file check and the parsing all come before the first node is added, which is
// what leaves the page unchanged when one of them raises.
std::string TDataManager::AddReportNodes(xmlNode* parent, int reportId, int userId)
{
    const std::lock_guard lock(mutex_);
    soci::row row;
    database_.Run([&] {
        soci::session& sql = database_.Session();
        // Another user's report and a missing one give the same message, because both conditions
        // are in the query. After the summary columns come +0 REPFILE, +1 TESTID, +2 TESTFILE, +3
        // TESTNAME.
        sql << std::string("SELECT ") + kSummaryColumns +
                   ",r.REPFILE,r.TESTID,r.TESTFILE,t.TESTNAME FROM Reports r JOIN Tests t ON t.TEST_ID=r.TESTID"
                   " JOIN Users u ON u.USER_ID=r.USERID WHERE r.REP_ID=:parRepId AND r.USERID=:parUserId",
            soci::use(reportId, "parRepId"), soci::use(userId, "parUserId"), soci::into(row);
        if (!sql.got_data())
            throw Error("cannot find report '" + std::to_string(reportId) + "'");
    });
    // The file name comes from the database: it must name a plain file in the report folder.
    const std::string reportFile = Trim(db::TextAt(row, kSummaryColumnCount));
    std::error_code error;
    const fs::path file = reportFolder_ / reportFile;
    // The name is tested first, since joining an absolute path would replace the folder. Links are
    // not followed, so a link in the folder is refused, as is a directory; a failed status is not
    // regular either.
    if (!IsSafeBareFileName(reportFile) || fs::symlink_status(file, error).type() != fs::file_type::regular)
        throw Error(kReportFileNotFound);
    const xml::DocPtr report = xml::ParseFile(file);

    AddTestNode(parent, Trim(db::TextAt(row, kSummaryColumnCount + 1)), Trim(db::TextAt(row, kSummaryColumnCount + 3)));
    AddSummaryNode(parent, SummaryAt(row));
    if (const xmlNode* root = xmlDocGetRootElement(report.get())) {
        // Copies the children of the root, not the root itself. The file's own summary is skipped
        // because the one built from the database row is already in the page.
        for (const xmlNode* child = root->children; child != nullptr; child = child->next) {
            if (!(child->type == XML_ELEMENT_NODE && xml::Name(child) == "summary"))
                ImportNode(child, parent);
        }
    }
    // The folder name stored with the result, not the one the Tests row holds now.
    return Trim(db::TextAt(row, kSummaryColumnCount + 2));
}

int TDataManager::InsertReport(const TResultInfo& info)
{
    const std::lock_guard lock(mutex_);
    return InsertReportRow(database_, info);
}

// All six values must match: the same user, test and beginning with another time spent is a
// different run.
bool TDataManager::HasReport(const TResultInfo& info)
{
    // BEGDATE is compared in its stored form, so this format must stay the one used when the row
    // is written.
    const std::string begDate = FormatStoredTime(info.BEGDATE);
    // soci::use binds by reference, so the converted value needs a variable that outlives the
    // statement.
    const long long timeSpend = info.TIMESPEND.count();
    const std::lock_guard lock(mutex_);
    return database_.Run([&] {
        int count = 0;
        database_.Session() << "SELECT COUNT(*) FROM Reports WHERE USERID=:parUserId AND TESTID=:parTestId AND "
                               "BEGDATE=:parBegDate AND TIMESPEND=:parTimeSpend AND QANSWERED=:parQAnswered AND "
                               "RATING=:parRating",
            soci::use(info.USERID, "parUserId"), soci::use(info.TESTID, "parTestId"), soci::use(begDate, "parBegDate"),
            soci::use(timeSpend, "parTimeSpend"), soci::use(info.QANSWERED, "parQAnswered"),
            soci::use(info.RATING, "parRating"), soci::into(count);
        return count > 0;
    });
}

}  // namespace zelmora
