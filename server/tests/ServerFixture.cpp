/*
 * Gives server tests a database, rows to fill it with and an XML page to write to. The constructor
 * lays out the data folders and then the settings; the data manager is made by the first call that
 * needs it, and the Add and Appoint helpers all reach the database through it. The ids returned by
 * the Add helpers are what the Appoint helpers and AddReport take to link rows. NodeXml and Rows
 * turn markup and query results into plain text that a test can compare.
 */
#include "server/tests/ServerFixture.h"

#include "platform/DatabaseValues.h"
#include "platform/PasswordHash.h"

#include <libxml/xmlsave.h>

namespace zelmora::testing {

namespace fs = std::filesystem;

std::string NodeXml(const xmlNode* node)
{
    xmlBuffer* buffer = xmlBufferCreate();
    // The two zeros are the indent level and the format switch: nothing is added between elements,
    // so expected markup can be written as one string. The cast is there because libxml2 takes a
    // non-const node.
    xmlNodeDump(buffer, node->doc, const_cast<xmlNode*>(node), 0, 0);
    // The text is copied out by length before the buffer that owns it is freed.
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                     static_cast<std::size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return text;
}

std::vector<std::string> Rows(soci::session& sql, const std::string& query)
{
    std::vector<std::string> rows;
    const soci::rowset<soci::row> result = sql.prepare << query;
    for (const soci::row& row : result) {
        std::string line;
        // The separator goes before every column but the first: the columns 2 and anna give
        // "2|anna", and a single column stands alone. A query without rows gives an empty vector.
        for (std::size_t i = 0; i < row.size(); ++i)
            line += (i ? "|" : "") + db::TextAt(row, i);
        rows.push_back(line);
    }
    return rows;
}

ServerFixture::ServerFixture()
{
    fs::create_directories(folder_.Path() / "data" / "Reports");
    fs::create_directories(folder_.Path() / "data" / "ViewProfiles");
    // Filled in the constructor body, after the folders exist; Data() dereferences it without a
    // check.
    settings_.emplace(folder_.Path());
}

TDataManager& ServerFixture::Data()
{
    if (!data_)
        data_ = std::make_unique<TDataManager>(*settings_);
    return *data_;
}

int ServerFixture::AddUser(const std::string& login, const std::string& password, int group, bool deleted)
{
    int id = 0;
    const int deletedFlag = deleted ? 1 : 0;
    // soci::use refers to its argument rather than copying it, so the derived values live in named
    // locals until the statement has run. The names follow from the login: anna becomes "Имя
    // anna", "Фамилия anna".
    const std::string first = "Имя " + login, last = "Фамилия " + login, patronymic = "Отчество " + login;
    const std::string stored = StoredPassword(password);
    Sql() << "INSERT INTO Users (SYSLOGIN,SYSPASSWORD,GROOP,DELETED,FIRSTNAME,LASTNAME,PATRONYMIC) VALUES "
             "(:l,:p,:g,:d,:f,:la,:pa) RETURNING USER_ID",
        soci::use(login, "l"), soci::use(stored, "p"), soci::use(group, "g"), soci::use(deletedFlag, "d"),
        soci::use(first, "f"), soci::use(last, "la"), soci::use(patronymic, "pa"), soci::into(id);
    return id;
}

int ServerFixture::AddGroup(const std::string& name, bool autoReg)
{
    int id = 0;
    const int flag = autoReg ? 1 : 0;
    Sql() << "INSERT INTO Groops (GRNAME,AUTOREG) VALUES (:n,:a) RETURNING GROOP_ID", soci::use(name, "n"),
        soci::use(flag, "a"), soci::into(id);
    return id;
}

int ServerFixture::AddTest(const TestRow& row)
{
    int id = 0;
    const int autoRun = row.autoRun ? 1 : 0, deleted = row.deleted ? 1 : 0;
    // RLEVEL and MARKPROF are the same for every test row; the other listed columns come from the
    // TestRow.
    Sql() << "INSERT INTO Tests (TESTNAME,RUNCOUNT,AUTORUN,DELETED,VIEWPROF,TESTFILE,TESTTIME,RLEVEL,MARKPROF) VALUES "
             "(:n,:r,:a,:d,:v,:f,:t,2,'marks.xml') RETURNING TEST_ID",
        soci::use(row.name, "n"), soci::use(row.runCount, "r"), soci::use(autoRun, "a"), soci::use(deleted, "d"),
        soci::use(row.viewProfile, "v"), soci::use(row.folder, "f"), soci::use(row.timeSeconds, "t"),
        soci::into(id);
    return id;
}

void ServerFixture::AppointToUser(int testId, int userId)
{
    // Only USERID is set here, as only GROOPID or FROMALL is in the two helpers below; the columns
    // not named are left to the table's defaults.
    Sql() << "INSERT INTO Appoint (USERID,TESTID) VALUES (:u,:t)", soci::use(userId, "u"), soci::use(testId, "t");
}

void ServerFixture::AppointToGroup(int testId, int groupId)
{
    Sql() << "INSERT INTO Appoint (GROOPID,TESTID) VALUES (:g,:t)", soci::use(groupId, "g"), soci::use(testId, "t");
}

void ServerFixture::AppointToAll(int testId)
{
    Sql() << "INSERT INTO Appoint (FROMALL,TESTID) VALUES (1,:t)", soci::use(testId, "t");
}

int ServerFixture::AddReport(int userId, int testId, const std::string& begDate, const std::string& repFile)
{
    TResultInfo info;
    info.USERID = userId;
    info.TESTID = testId;
    info.REPFILE = repFile;
    // The row is first inserted by the data manager, then the UPDATE sets the begin date the test
    // asked for and copies TESTFILE from the test's own row. Without a row in Tests for testId,
    // the subquery gives NULL.
    const int id = Data().InsertReport(info);
    Sql() << "UPDATE Reports SET BEGDATE=:b,TESTFILE=(SELECT TESTFILE FROM Tests WHERE TEST_ID=:t) WHERE REP_ID=:id",
        soci::use(begDate, "b"), soci::use(testId, "t"), soci::use(id, "id");
    return id;
}

xmlNode* ServerFixture::Page()
{
    // Later calls return the root of the same document, so content adds up over a test. The node
    // belongs to page_ and must not be freed by the caller.
    if (!page_)
        page_ = xml::NewDocument("tc-out");
    return xmlDocGetRootElement(page_.get());
}

std::string ServerFixture::PageXml() const
{
    std::string text;
    // The root's own tag is left out and the children follow each other without a separator: a
    // root holding a and b gives "<a/><b/>". Nothing is created here; the document comes from
    // Page().
    for (const xmlNode* child : xml::ChildElements(xmlDocGetRootElement(page_.get())))
        text += NodeXml(child);
    return text;
}

}  // namespace zelmora::testing
