/*
 * Builds the results table in two stages: ReadResultList collects rows and user names from the
 * database, and ListDocument turns any run of them into XML without touching the database again.
 * The protocol document is joined from a database row and the report file that the row names. Both
 * kinds of document share the helpers that write the user, test and summary elements, so these
 * look the same in each.
 */
#include "console/core/ResultsXml.h"

#include "database/XMLTools.h"
#include "platform/DatabaseValues.h"
#include "platform/FileNames.h"
#include "platform/Utf8Text.h"

#include <libxml/dict.h>
#include <libxml/parser.h>
#include <unistd.h>

namespace zelmora::console {

namespace fs = std::filesystem;

namespace {


void AddTestXml(xmlNode* parent, int testId, const std::string& testName)
{
    xml::SetAttribute(xml::AddElement(parent, "test", Trim(testName)), "id", std::to_string(testId));
}

}  // namespace

// The inner join needs the group row too, so a user whose group is missing gives null just as a
// missing user does.
std::shared_ptr<const TUserNames> TResultsXml::ReadUser(int userId)
{
    db::Database& database = module_.Connection();
    return database.Run([&]() -> std::shared_ptr<const TUserNames> {
        soci::session& sql = database.Session();
        soci::row row;
        sql << "SELECT Users.FIRSTNAME,Users.LASTNAME,Users.PATRONYMIC,Groops.GRNAME FROM Users "
               "JOIN Groops ON Users.GROOP=Groops.GROOP_ID WHERE Users.USER_ID=:parUserId",
            soci::use(userId, "parUserId"), soci::into(row);
        if (!sql.got_data())
            return nullptr;
        return std::make_shared<const TUserNames>(TUserNames{Trim(db::TextAt(row, 0)), Trim(db::TextAt(row, 1)),
                                                             Trim(db::TextAt(row, 2)), Trim(db::TextAt(row, 3))});
    });
}

// Null names add no element at all, so a reader of the document must expect a result without
// `user`.
void TResultsXml::AddUserNode(xmlNode* parent, const TUserNames* names)
{
    if (!names)
        return;
    xmlNode* user = xml::AddElement(parent, "user");
    xml::AddElement(user, "first-name", names->First);
    xml::AddElement(user, "last-name", names->Last);
    xml::AddElement(user, "patronymic-name", names->Patronymic);
    xml::AddElement(user, "groop-name", names->Group);
}

void TResultsXml::AddUserXml(xmlNode* parent, int userId)
{
    // The temporary shared pointer lives until the end of this statement, which keeps the raw
    // pointer valid during the call.
    AddUserNode(parent, ReadUser(userId).get());
}

void TResultsXml::AddResultXml(xmlNode* parent, const TResultSelection& result)
{
    AddResultNode(parent, {result, ReadUser(result.UserId)});
}

void TResultsXml::AddResultNode(xmlNode* parent, const TResultEntry& entry)
{
    xmlNode* node = xml::AddElement(parent, "result");
    AddUserNode(node, entry.User.get());
    AddTestXml(node, entry.Result.TestId, entry.Result.TestName);
    AddSummaryNode(node, entry.Result.Summary);
}

TResultList TResultsXml::ReadResultList(const char* rootName, const TResultConditions& conditions,
                                        const std::string& orderBy, TProcessSensor* sensor)
{
    std::vector<TResultSelection> results = module_.SelectResults(conditions, orderBy);
    TResultList list{rootName, {}};
    list.Entries.reserve(results.size());
    if (sensor != nullptr) {
        sensor->SetMin(1);
        sensor->SetMax(static_cast<int>(results.size()));
        sensor->SetPosition(1);
    }
    TUserCache users;
    for (TResultSelection& result : results) {
        // Checked before the row is touched, so a cancelled list holds complete entries only, each
        // already looked up.
        if (sensor != nullptr && sensor->Cancelled)
            break;
        // A missing user is cached as null as well, so his further rows cost no second query.
        auto found = users.find(result.UserId);
        if (found == users.end())
            found = users.emplace(result.UserId, ReadUser(result.UserId)).first;
        // The row is moved from here, so its UserId has to be read before this line. Entries of
        // one user share the same names object.
        list.Entries.push_back({std::move(result), found->second});
        // The window processes its pending messages, and so sees a cancel, in the sensor's handler.
        if (sensor != nullptr)
            sensor->SetPosition(sensor->Position + 1);
    }
    return list;
}

// The range is half-open and cut to the list: with 10 entries, 8 to 20 gives the entries at 8 and
// 9, and a start of 10 or more gives a root without results.
xml::DocPtr TResultsXml::ListDocument(const TResultList& list, std::size_t from, std::size_t to)
{
    xml::DocPtr document = xml::NewDocument(list.RootName.c_str());
    // Names and texts kept once in the document's dictionary rather than copied into every element:
    // a result has some thirty elements, and the same figures recur in every result.
    document->dict = xmlDictCreate();
    xmlNode* root = xmlDocGetRootElement(document.get());
    for (std::size_t at = from; at < to && at < list.Entries.size(); ++at)
        AddResultNode(root, list.Entries[at]);
    return document;
}

xml::DocPtr TResultsXml::BuildResultList(const TResultConditions& conditions, const std::string& orderBy)
{
    return ListDocument(ReadResultList("result-list", conditions, orderBy));
}

xml::DocPtr TResultsXml::BuildResultListProgress(const TResultConditions& conditions, const std::string& orderBy,
                                                 TProcessSensor& sensor)
{
    return ListDocument(ReadResultList("results-list", conditions, orderBy, &sensor));
}

xml::DocPtr TResultsXml::BuildProtocolXml(int reportId, fs::path& testFolder)
{
    // Cleared first, so the caller gets an empty folder, not a stale one, when the stored name is
    // not a plain file name or the method throws.
    testFolder.clear();
    db::Database& database = module_.Connection();
    soci::row row;
    const bool found = database.Run([&] {
        soci::session& sql = database.Session();
        // The shared column list is written for a table alias "r.", which this query does not
        // define, so the prefix is replaced by the table name. The summary columns come first; the
        // extra ones follow at kSummaryColumnCount + 0 to + 4, in the order REPFILE, TESTFILE,
        // USERID, TESTID, TESTNAME. The reads below depend on that order.
        sql << "SELECT " + ReplaceAll(kSummaryColumns, "r.", "Reports.") +
                   ",Reports.REPFILE,Reports.TESTFILE,Reports.USERID,Reports.TESTID,Tests.TESTNAME FROM Reports "
                   "JOIN Tests ON Reports.TESTID=Tests.TEST_ID WHERE Reports.REP_ID=:parRepId",
            soci::use(reportId, "parRepId"), soci::into(row);
        return sql.got_data();
    });
    if (!found)
        throw ERecordGone(TRecordKind::Result);
    const std::string testFile = Trim(db::TextAt(row, kSummaryColumnCount + 1));
    if (IsSafeBareFileName(testFile))
        testFolder = module_.Paths().StoreFolder / testFile;

    // The name comes from the database: only a plain file of the report folder is read.
    const std::string reportFile = Trim(db::TextAt(row, kSummaryColumnCount));
    const fs::path file = module_.Paths().ReportFolder / reportFile;
    std::error_code error;
    // symlink_status does not follow links, so a link in the report folder is refused even when it
    // points to a regular file. A missing file also fails the type test, and the error_code
    // overload keeps the call from throwing its own exception in place of this message.
    if (!IsSafeBareFileName(reportFile) || fs::symlink_status(file, error).type() != fs::file_type::regular)
        throw Error("Файл протокола \"" + file.string() + "\" не найден: возможно, он удален или перемещен.");
    // Answers the examinee typed may come as CDATA sections: they are text like any other.
    xml::DocPtr report;
    try {
        report = xml::ParseFile(file, XML_PARSE_NOCDATA);
    } catch (const xml::XmlError& failure) {
        // Access is asked about only once parsing has failed, to choose the wording: an unreadable
        // file and a damaged one reach this handler alike.
        const std::string cause = ::access(file.c_str(), R_OK) != 0
                                      ? "недостаточно прав для чтения"
                                      : "файл поврежден или не является протоколом тестирования";
        throw Error("Не удается прочитать файл протокола \"" + file.string() + "\": " + cause + ".\r\n" +
                    failure.what());
    }

    xml::DocPtr document = xml::NewDocument("test-report");
    xmlNode* root = xmlDocGetRootElement(document.get());
    // This runs a query of its own after the one above, so a user who is gone leaves the protocol
    // without a `user` element but does not stop it.
    AddUserXml(root, static_cast<int>(db::IntegerAt(row, kSummaryColumnCount + 2)));
    AddTestXml(root, static_cast<int>(db::IntegerAt(row, kSummaryColumnCount + 3)),
               db::TextAt(row, kSummaryColumnCount + 4));
    AddSummaryNode(root, SummaryAt(row));
    // The children of the file's root are copied in their order, except its own `summary`: the one
    // built from the database row has been added already, and the document is to hold one source
    // of these figures.
    if (const xmlNode* reportRoot = xmlDocGetRootElement(report.get())) {
        for (const xmlNode* child = reportRoot->children; child != nullptr; child = child->next) {
            if (!(child->type == XML_ELEMENT_NODE && xml::Name(child) == "summary"))
                ImportNode(child, root);
        }
    }
    return document;
}

}  // namespace zelmora::console
