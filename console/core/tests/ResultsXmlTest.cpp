/*
 * Checks how stored results are selected and turned into XML: the filtered list, the details of
 * one result, the table of results with and without progress, and the protocol built around a
 * report file. The fixture adds groups, users and tests through the module, then each test inserts
 * report rows directly and compares the output with exact text or ids. Deleted users and tests
 * take part throughout, because their results must still be found and named. Report files are
 * written separately, since a row only stores the file's name.
 */
#include "console/core/ResultsXml.h"
#include "console/core/tests/ConsoleFixture.h"
#include "database/DataRecords.h"
#include "database/ReportRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;

LocalDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return {year, month, day, hour, minute, second};
}

// A school with two groups, a user who left and a test taken out of service, and their results.
class ResultsXmlTest : public testing::ConsoleFixture {
protected:
    ResultsXmlTest()
    {
        // Groups come before the users, who refer to them by name. Some names are padded with
        // spaces on purpose: the tests below expect them without padding, and expect " 9Б " and
        // "9Б" to lead to one group.
        nineA_ = module_.AddGroup({"9А", "", false});
        nineB_ = module_.AddGroup({" 9Б ", "", false});
        petrov_ = User("petrov", "Петров", " Пётр ", "Ильич", "9А");
        sidorov_ = User("sidorov", "Сидоров", "Олег", "", " 9Б ");
        gone_ = User("gone", "Ушедший", "Иван", "", "9Б");
        algebra_ = AddTest(Test(" Алгебра ").Folder("algebra"));
        old_ = AddTest(Test("Старый").Deleted());
        // Deletion leaves the rows in place, so results added later can still name this user and
        // this test and show their names.
        module_.DeleteUser(gone_);
        module_.DeleteTest(old_);
    }

    int User(const char* login, const char* last, const char* first, const char* patronymic, const char* group)
    {
        TUserInfo user;
        user.SysLogin = login;
        user.LastName = last;
        user.FirstName = first;
        user.Patronymic = patronymic;
        user.GroupName = group;
        return module_.AddUser(user);
    }

    // A result of `seconds` spent out of a limit of `limit` seconds.
    int Result(int user, int test, LocalDateTime at, int seconds = 600, int limit = 0, std::string mark = "",
               std::string repFile = "")
    {
        // The counts and the rating are the same for every result, which lets the expected
        // documents share one block of text. Only the person, test, times, mark and file vary.
        zelmora::TResultInfo info;
        info.BEGDATE = FromLocal(at);
        info.USERID = user;
        info.TESTID = test;
        info.QUESTCOUNT = 10;
        info.QANSWERED = 8;
        info.SECTCOUNT = 2;
        info.SANSWERED = 1;
        info.TIMESPEND = std::chrono::seconds(seconds);
        info.TESTTIME = std::chrono::seconds(limit);
        info.MAXRATING = 20;
        info.RATING = 15;
        info.RPERCENT = 75;
        info.MARK = std::move(mark);
        // An omitted name becomes r1.xml, r2.xml and so on, so that results do not share a file. A
        // single space is not empty and is stored as given. No file is written here.
        info.REPFILE = repFile.empty() ? "r" + std::to_string(++reports_) + ".xml" : repFile;
        info.TESTFILE = "algebra";
        return InsertReportRow(module_.Connection(), info);
    }

    void WriteReport(const std::string& name, const std::string& text)
    {
        // Binary mode keeps the line ends exactly as the test wrote them on every platform.
        std::ofstream(module_.Paths().ReportFolder / name, std::ios::binary) << text;
    }

    static std::string Markup(const xml::DocPtr& document)
    {
        // Starts at the root element, so the expected strings need no XML declaration.
        return zelmora::testing::NodeXml(xmlDocGetRootElement(document.get()));
    }

    // Initialised before the constructor's body runs, when module_ already exists as part of the
    // base class.
    TResultsXml xml_{module_};
    int nineA_ = 0, nineB_ = 0, petrov_ = 0, sidorov_ = 0, gone_ = 0, algebra_ = 0, old_ = 0;
    int reports_ = 0;
};

TEST_F(ResultsXmlTest, FilterSelectsResultsAlsoOfDeletedUsersAndTests)
{
    // The dates rise with the ids and no two results share a day. Both facts are used below, to
    // recognise a result by its day and to compare the two lists.
    const int r1 = Result(petrov_, algebra_, At(2007, 3, 1, 9, 5, 3));
    const int r2 = Result(sidorov_, old_, At(2007, 3, 5));
    const int r3 = Result(gone_, algebra_, At(2007, 3, 9, 12, 0, 0));
    const int r4 = Result(petrov_, old_, At(2007, 3, 10));
    const std::map<std::string, int> byWhen{
        {"2007-03-01", r1}, {"2007-03-05", r2}, {"2007-03-09", r3}, {"2007-03-10", r4}};

    struct Case {
        const char* what;
        TResultConditions conditions;
        std::vector<int> ids;  // in the order of BEGDATE DESC
    };
    // The inclusive range starts exactly at r2's time and ends exactly at r3's. In "dates and
    // group", r1 belongs to the right group but falls a day before the range, so r4 alone remains.
    // The last case is empty because the user who left took only the algebra test.
    const std::vector<Case> cases = {
        {"no condition", {}, {r4, r3, r2, r1}},
        {"by test", {.TestId = algebra_}, {r3, r1}},
        {"by deleted test", {.TestId = old_}, {r4, r2}},
        {"by user", {.UserId = petrov_}, {r4, r1}},
        {"by group, the user's group now", {.GroupId = nineB_}, {r3, r2}},
        {"dates, both ends included",
         {.DateFrom = FromLocal(At(2007, 3, 5)), .DateTo = FromLocal(At(2007, 3, 9, 12, 0, 0))},
         {r3, r2}},
        {"dates and group", {.DateFrom = FromLocal(At(2007, 3, 2)), .DateTo = FromLocal(At(2007, 4, 1)), .GroupId = nineA_},
         {r4}},
        {"test of another user", {.TestId = old_, .UserId = gone_}, {}},
    };
    for (const Case& c : cases) {
        // The selection is identified by its date, as the first ten characters of the stored time,
        // for example 2007-03-05. An unexpected day makes at() throw instead of passing unnoticed.
        std::vector<int> selected;
        for (const TResultSelection& result : module_.SelectResults(c.conditions, "ORDER BY Reports.BEGDATE DESC"))
            selected.push_back(byWhen.at(FormatStoredTime(FromLocal(result.Summary.BeginDate)).substr(0, 10)));
        EXPECT_EQ(selected, c.ids) << c.what;

        std::vector<int> listed;
        for (const TResultRow& row : module_.FillResults(c.conditions))
            listed.push_back(row.Id);
        // The order of the results list is not under test. Sorting ids downwards gives the same
        // sequence as BEGDATE DESC, because later results have higher ids.
        std::sort(listed.begin(), listed.end(), std::greater<>());
        EXPECT_EQ(listed, c.ids) << c.what << ": the results list";
    }
    // The total ignores conditions and counts the results of deleted users and tests as well.
    EXPECT_EQ(module_.GetResultCount(), 4);
}

TEST_F(ResultsXmlTest, ResultDialogReadsTheJoinedRow)
{
    const int id = Result(petrov_, algebra_, At(2007, 3, 1, 9, 5, 3), 754, 0, " 5 ");
    const std::optional<TResultDetails> info = module_.GetResult(id);
    // Stops the test here if there is no result, since the lines below dereference the optional.
    ASSERT_TRUE(info);
    // The first name was entered with spaces around it, yet the full name has single spaces
    // between its parts. The mark, in contrast, keeps its padding.
    EXPECT_EQ(info->UserName, "Петров Пётр Ильич");
    EXPECT_EQ(info->GroupName, "9А");
    EXPECT_EQ(info->TestName, "Алгебра");
    EXPECT_EQ(info->TimeSpend, std::chrono::seconds(754));
    EXPECT_EQ(info->Mark, " 5 ") << "the mark as stored";
    // This is the only result in the database, so the next id is free; a missing result gives an
    // empty optional, not an exception.
    EXPECT_FALSE(module_.GetResult(id + 1));
}

// Petrov's result has a limit it overran, so nothing is left; the third, of a deleted user, has no
// limit and no mark, so its `test-time` holds `pass` alone.
TEST_F(ResultsXmlTest, ResultTableDocument)
{
    // 3725 seconds are 01:02:05 against a limit of 01:00:00, so the time left must stop at zero
    // and not turn negative.
    Result(petrov_, algebra_, At(2007, 3, 1, 9, 5, 3), 3725, 3600, " отл ");
    // 59 seconds out of 120 leave 61, written as 00:01:01. The date and time use the highest day,
    // month, hour, minute and second, where a slip in the conversion would show.
    Result(sidorov_, old_, At(2007, 12, 31, 23, 59, 59), 59, 120, "4");
    Result(gone_, algebra_, At(2008, 1, 2), 61);

    // Ascending dates put the results in the order in which they were inserted above.
    const xml::DocPtr document = xml_.BuildResultList({}, "ORDER BY Reports.BEGDATE");
    const std::string summaryTail =
        "<sections><count>2</count><answered>1</answered></sections>"
        "<questions><count>10</count><answered>8</answered></questions>"
        "<rating><current>15</current><max>20</max><in-percent>75</in-percent></rating>";
    // One exact comparison fixes the element order, the two-digit padding, the trimmed names and
    // mark, and that an empty patronymic stays as an empty element while a missing mark has none.
    EXPECT_EQ(Markup(document),
              "<result-list>"
              "<result><user><first-name>Пётр</first-name><last-name>Петров</last-name>"
              "<patronymic-name>Ильич</patronymic-name><groop-name>9А</groop-name></user>"
              "<test id=\"" + std::to_string(algebra_) + "\">Алгебра</test><summary>"
              "<begin><date><day>01</day><month>03</month><year>2007</year></date>"
              "<time><hour>09</hour><min>05</min><sec>03</sec></time></begin>" + summaryTail +
              "<test-time><total><hour>01</hour><min>00</min><sec>00</sec></total>"
              "<pass><hour>01</hour><min>02</min><sec>05</sec></pass>"
              "<left><hour>00</hour><min>00</min><sec>00</sec></left></test-time>"
              "<mark>отл</mark></summary></result>"
              "<result><user><first-name>Олег</first-name><last-name>Сидоров</last-name>"
              "<patronymic-name/><groop-name>9Б</groop-name></user>"
              "<test id=\"" + std::to_string(old_) + "\">Старый</test><summary>"
              "<begin><date><day>31</day><month>12</month><year>2007</year></date>"
              "<time><hour>23</hour><min>59</min><sec>59</sec></time></begin>" + summaryTail +
              "<test-time><total><hour>00</hour><min>02</min><sec>00</sec></total>"
              "<pass><hour>00</hour><min>00</min><sec>59</sec></pass>"
              "<left><hour>00</hour><min>01</min><sec>01</sec></left></test-time>"
              "<mark>4</mark></summary></result>"
              "<result><user><first-name>Иван</first-name><last-name>Ушедший</last-name>"
              "<patronymic-name/><groop-name>9Б</groop-name></user>"
              "<test id=\"" + std::to_string(algebra_) + "\">Алгебра</test><summary>"
              "<begin><date><day>02</day><month>01</month><year>2008</year></date>"
              "<time><hour>00</hour><min>00</min><sec>00</sec></time></begin>" + summaryTail +
              "<test-time><pass><hour>00</hour><min>01</min><sec>01</sec></pass></test-time>"
              "</summary></result>"
              "</result-list>");
}

TEST_F(ResultsXmlTest, ProgressReportsEveryRowAndStopsOnCancel)
{
    for (int day = 1; day <= 5; ++day)
        Result(petrov_, algebra_, At(2007, 3, day));

    struct Case {
        const char* what;
        int cancelAt;  // the position at which the window cancels; 0: never
        std::size_t results;
        // With five rows the run to the end finishes at 6, one past Max. A cancel at 3 comes
        // before the third row is added, so two results are in the document.
        int lastPosition;
    } const cases[] = {{"to the end", 0, 5, 6}, {"cancelled after two", 3, 2, 3}};
    for (const Case& c : cases) {
        TProcessSensor sensor;
        std::vector<int> positions;
        sensor.OnPosition = [&](TProcessSensor& s, int value) {
            positions.push_back(value);
            // Positions start at 1, so a cancelAt of 0 matches none of them.
            s.Cancelled = value == c.cancelAt;
        };
        // A cancelled build still returns a document, holding the rows finished so far.
        const xml::DocPtr document = xml_.BuildResultListProgress({}, "ORDER BY Reports.BEGDATE", sensor);
        const xmlNode* root = xmlDocGetRootElement(document.get());
        // The root here is results-list, while the build without progress uses result-list;
        // whatever reads these documents has to expect both.
        EXPECT_EQ(xml::Name(root), "results-list") << c.what;
        EXPECT_EQ(xml::ChildElements(root, "result").size(), c.results) << c.what;
        EXPECT_EQ(sensor.Min, 1) << c.what;
        EXPECT_EQ(sensor.Max, 5) << c.what;
        EXPECT_EQ(positions.back(), c.lastPosition) << c.what;
        // As many moves as the last position means the sensor went up from 1 by single steps,
        // without gaps or repeats.
        EXPECT_EQ(positions.size(), static_cast<std::size_t>(c.lastPosition)) << c.what << ": one step per row";
    }
}

TEST_F(ResultsXmlTest, ProtocolCopiesTheReportAroundItsSummary)
{
    // The row says mark 5 and the file says 2. The expected document has 5, so the summary comes
    // from the database and the one in the file is dropped.
    const int id = Result(petrov_, algebra_, At(2007, 3, 1, 9, 5, 3), 600, 0, "5", "protocol.xml");
    WriteReport("protocol.xml",
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                "<report><quest n=\"1\" kind=\"single\"><text> Сколько? </text><!-- note --></quest>"
                "<summary><mark>2</mark></summary>"
                "<quest n=\"2\"><![CDATA[raw]]><img src=\"a b.png\"/></quest></report>");

    const std::string user = "<user><first-name>Пётр</first-name><last-name>Петров</last-name>"
                             "<patronymic-name>Ильич</patronymic-name><groop-name>9А</groop-name></user>";
    // The report's own content follows the summary in its original order, with attributes and the
    // spaces inside text kept. The XML comment disappears, the CDATA section becomes ordinary
    // text, and the root is renamed to test-report.
    const std::string rest =
              "<test id=\"" + std::to_string(algebra_) + "\">Алгебра</test><summary>"
              "<begin><date><day>01</day><month>03</month><year>2007</year></date>"
              "<time><hour>09</hour><min>05</min><sec>03</sec></time></begin>"
              "<sections><count>2</count><answered>1</answered></sections>"
              "<questions><count>10</count><answered>8</answered></questions>"
              "<rating><current>15</current><max>20</max><in-percent>75</in-percent></rating>"
              "<test-time><pass><hour>00</hour><min>10</min><sec>00</sec></pass></test-time>"
              "<mark>5</mark></summary>"
              "<quest n=\"1\" kind=\"single\"><text> Сколько? </text></quest>"
              "<quest n=\"2\">raw<img src=\"a b.png\"/></quest></test-report>";
    // Starts with a wrong value to prove that the call sets the folder and does not merely leave
    // it alone.
    fs::path folder = "stale";
    EXPECT_EQ(Markup(xml_.BuildProtocolXml(id, folder)), "<test-report>" + user + rest);
    EXPECT_EQ(folder, module_.Paths().StoreFolder / "algebra");

    // Removes the row itself, unlike DeleteUser, which keeps it. The user element is then left out
    // as a whole, and the rest of the protocol is still built.
    Sql() << "DELETE FROM Users WHERE USER_ID=" + std::to_string(petrov_);
    EXPECT_EQ(Markup(xml_.BuildProtocolXml(id, folder)), "<test-report>" + rest) << "a user whose row is gone";
}

TEST_F(ResultsXmlTest, HostileReportFilesGiveAClearMessage)
{
    // Sits beside the report folder, so it can be reached by a relative path, by its absolute path
    // and through the link. All three must read as not found, even though the file exists.
    const fs::path outside = module_.Paths().ReportFolder.parent_path() / "outside.xml";
    std::ofstream(outside) << "<report><secret/></report>";
    fs::create_symlink(outside, module_.Paths().ReportFolder / "link.xml");
    WriteReport("broken.xml", "<report><quest></report>");

    struct Case {
        std::string repFile;
        std::string message;
    } const cases[] = {
        {"../outside.xml", "не найден: возможно, он удален или перемещен."},
        {outside.string(), "не найден: возможно, он удален или перемещен."},
        {"link.xml", "не найден: возможно, он удален или перемещен."},
        {"missing.xml", "не найден: возможно, он удален или перемещен."},
        {"broken.xml", "\": файл поврежден или не является протоколом тестирования.\r\n"},
        {" ", "не найден: возможно, он удален или перемещен."},  // trimmed, it would name the report folder itself
    };
    for (const Case& c : cases) {
        const int id = Result(petrov_, algebra_, At(2007, 3, 1), 600, 0, "", c.repFile);
        fs::path folder;
        try {
            xml_.BuildProtocolXml(id, folder);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.repFile << " was read";
        } catch (const Error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.message), std::string::npos) << c.repFile << ": " << message;
            // The message must open with one of two headings; rfind from position 0 matches at the
            // very start only.
            EXPECT_EQ(message.rfind("Не удается прочитать файл протокола \"", 0) == 0 ||
                          message.rfind("Файл протокола \"", 0) == 0,
                      true)
                << message;
        }
    }
    fs::path folder;
    // An id that no row has is told by the exception's type, so a caller can tell a vanished
    // result from an unreadable file.
    EXPECT_THROW(xml_.BuildProtocolXml(9999, folder), ERecordGone) << "a result that is not there";
}

}  // namespace
}  // namespace zelmora::console
