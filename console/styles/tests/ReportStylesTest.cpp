/*
 * Runs the console's XSL style sheets over result lists and a stored protocol, then compares the
 * generated page, print document and CSV with expected fragments. A fixture fills the database and
 * writes the protocol file; its builders turn that data into XML, Apply transforms the XML with
 * parameters taken from a settings object, and the ExpectHas and ExpectLacks helpers search the
 * text. CSV takes one more step, because its sheet also yields a print document whose plain text
 * is the CSV. The two settings tests are tables of cases, each changing a fresh settings object
 * and sharing one source document. The last test carries the RTF route through to a PDF.
 */
#include "console/core/ResultsXml.h"
#include "console/core/tests/ConsoleFixture.h"
#include "console/settings/ResultsTableSettings.h"
#include "console/settings/TestProtocolSettings.h"
#include "database/DataRecords.h"
#include "database/ReportRows.h"
#include "platform/XslStyle.h"
#include "print/tests/PrintTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <libxml/xpath.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;

// The folder comes from a macro that must be defined when this is compiled; sheet names passed to
// Apply are relative to it.
const fs::path kStyles = ZELMORA_ADMIN_STYLES;

// What a sheet made of a document, and the messages it sent on the way.
struct Output {
    // The result tree is kept beside its text so that a test can query it with XPath; it stays
    // null when the transformation gives no result.
    xml::DocPtr doc;
    std::string text;
    // One entry per line of the log, in the order the sheet sent them, so a message that spans two
    // lines would count as two.
    std::vector<std::string> messages;
};

// libxslt calls this with the pointer registered in Apply and may deliver one message in several
// pieces. The pieces are therefore only appended here, and splitting into lines waits until the
// transformation is over.
void CollectMessage(void* context, const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    // vsnprintf never writes past the buffer: a piece longer than 2047 bytes is cut and still ends
    // in a null byte, which the append below relies on.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    *static_cast<std::string*>(context) += buffer;
}

// Lets unique_ptr release the context with libxslt's own function, on the early return in Apply as
// well.
struct ContextDeleter {
    void operator()(xsltTransformContext* context) const { xsltFreeTransformContext(context); }
};

// The "name=value" lines of the settings as the viewer hands them to the sheet.
xml::XslParams ParamsOf(const std::vector<std::string>& lines)
{
    xml::XslParams params;
    for (const std::string& line : lines) {
        // Only the first '=' separates, so a value may contain more of them: "a=b=c" gives the
        // name "a" and the value "b=c". Each line is expected to hold at least one '='.
        const std::size_t equals = line.find('=');
        params.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return params;
}

// Applies a sheet as the viewer does, listening to its messages as the progress window does.
Output Apply(const std::string& sheet, xmlDoc* doc, const std::vector<std::string>& params)
{
    // The compiled sheet has to outlive the context made from it. Declared first, it is destroyed
    // last, so keep these two declarations in this order.
    const auto style = xml::CompileStyle(kStyles / sheet, "cannot compile style sheet '" + sheet + "'");
    std::unique_ptr<xsltTransformContext, ContextDeleter> context(xsltNewTransformContext(style.get(), doc));
    std::string log;
    // Must be registered before the sheet is applied, or its messages would go to libxslt's
    // default handler and the log would stay empty.
    xsltSetTransformErrorFunc(context.get(), &log, CollectMessage);
    // Values go in through the context, which is why the call that applies the sheet passes null
    // for its parameter list.
    EXPECT_TRUE(xml::SetQuotedParams(context.get(), ParamsOf(params)));
    Output out;
    out.doc.reset(xsltApplyStylesheetUser(style.get(), doc, nullptr, nullptr, nullptr, context.get()));
    // A result tree alone does not prove success, since libxslt can return one after an error; the
    // context's state is checked too. The log is printed on failure because it holds the sheet's
    // own complaint.
    EXPECT_TRUE(out.doc && context->state == XSLT_STATE_OK) << sheet << ": " << log;
    // EXPECT_TRUE records a failure but does not stop the function, so a null result must leave
    // here before it is serialised. The caller then gets empty text and no messages.
    if (!out.doc)
        return out;
    xmlChar* text = nullptr;
    int length = 0;
    // Serialising with the style sheet applies its xsl:output settings, so the text has the form
    // the sheet asks for rather than plain XML by default.
    xsltSaveResultToString(&text, &length, out.doc.get(), style.get());
    out.text.assign(reinterpret_cast<const char*>(text), length);
    // The buffer was allocated by libxml2 and belongs to the caller, so it goes back through
    // xmlFree once its bytes are copied.
    xmlFree(text);
    // Splitting drops the line ends, which lets a test compare a message with a bare word such as
    // "progress-inc". An empty log gives no entries.
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        out.messages.push_back(line);
    return out;
}

// Takes the text of a print document, not a path. The document has to be loaded and rendered
// before its plain text is read.
std::string PlainTextOf(const std::string& printDocument)
{
    print::XpdViewer viewer;
    viewer.LoadDocument(printDocument);
    viewer.RenderDocument();
    return viewer.PlainText();
}

// A line end closes a line and does not open another, so "a\nb\n" gives two entries, not three.
// This keeps the count of CSV lines at one head line plus one per result.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Two groups, three examinees and two tests with a result each, and one stored protocol whose
// questions come from the sample report page.
class ReportStylesTest : public testing::ConsoleFixture {
protected:
    // Groups are added before the users that name them, and users and tests before the results
    // that need their ids. The three dates ascend, so sorting by BEGDATE returns the results in
    // the order they are inserted here.
    ReportStylesTest()
    {
        module_.AddGroup({"ЭТ-21", "", false});
        module_.AddGroup({"@группа", "", false});
        const int kuznetsova = User("Кузнецова", "Анна", "Сергеевна", "ЭТ-21");
        // The leading '=' in the surname and '@' in the group are characters a spreadsheet may
        // read as the start of a formula. The missing patronymic also checks that the full name
        // ends without a stray space.
        const int hostile = User("=SUM(A1)", "Иван", "", "@группа");
        const int ivanov = User("Иванов", "Пётр", "", "ЭТ-21");
        const int geography = AddTest(Test("География и физика").Folder("geo"));
        // The quotation marks in the title make the CSV sheet double them inside a quoted field.
        const int quoted = AddTest(Test("Тест \"Ф\"").Folder("quoted"));
        // This is the result whose id Protocol() uses, and its report name must match the file
        // that WriteProtocol creates.
        protocolId_ = Result(kuznetsova, geography, "удовлетворительно", "protocol.xml", {2007, 3, 1, 9, 5, 3});
        Result(hostile, quoted, "+5", "r2.xml", {2007, 3, 2, 10, 0, 0});
        Result(ivanov, geography, "-отлично-", "r3.xml", {2007, 3, 3, 11, 30, 15});
        WriteProtocol();
    }

    int User(const char* last, const char* first, const char* patronymic, const char* group)
    {
        TUserInfo user;
        // The counter makes every login different (login1, login2, login3), whatever names the
        // caller passes.
        user.SysLogin = std::string("login") + std::to_string(++users_);
        user.LastName = last;
        user.FirstName = first;
        user.Patronymic = patronymic;
        user.GroupName = group;
        return module_.AddUser(user);
    }

    // Only the person, test, mark, report file and start time vary; the other figures are the same
    // for all rows, so the tests can expect one set of totals everywhere. Returns the id of the
    // inserted row.
    int Result(int user, int test, std::string mark, std::string repFile, LocalDateTime at)
    {
        zelmora::TResultInfo info;
        info.BEGDATE = FromLocal(at);
        info.USERID = user;
        info.TESTID = test;
        info.QUESTCOUNT = 5;
        info.QANSWERED = 5;
        info.SECTCOUNT = 2;
        info.SANSWERED = 2;
        // 1307 seconds is 21 minutes and 47 seconds, which the sheets must show as 00:21:47. The
        // 1800 seconds allowed appear in the protocol as 00:30:00.
        info.TIMESPEND = std::chrono::seconds(1307);
        info.TESTTIME = std::chrono::seconds(1800);
        info.MAXRATING = 12;
        info.RATING = 7;
        // 7 of 12 is 58.3 percent. The whole number is stored with the row, and the expected text
        // is "7 из 12 (58%)".
        info.RPERCENT = 58;
        info.MARK = std::move(mark);
        info.REPFILE = std::move(repFile);
        info.TESTFILE = "geo";
        return InsertReportRow(module_.Connection(), info);
    }

    // The stored report: the sections of the sample report page, and a question with a picture.
    void WriteProtocol()
    {
        const xml::DocPtr page = xml::ParseMemory(zelmora::testing::ReadFixture("pages/report.xml"), "report page");
        const xml::DocPtr report = xml::NewDocument("report");
        xmlNode* root = xmlDocGetRootElement(report.get());
        const xmlNode* reportPage = xml::FirstChildElement(xmlDocGetRootElement(page.get()), "report-page");
        // Each section is copied with its whole subtree (the final 1), because the original nodes
        // still belong to the page document and are freed with it.
        for (xmlNode* section : xml::ChildElements(reportPage, "section-out"))
            xmlAddChild(root, xmlDocCopyNode(section, report.get(), 1));
        // Number 6 follows the five questions of the sample page. Its image name is relative, so
        // whoever renders the document must supply the folder.
        const xml::DocPtr picture = xml::ParseMemory(
            "<question-out number=\"6\"><custom-out><q-text><p>Что на рисунке?<img src=\"picture.png\"/></p></q-text>"
            "</custom-out></question-out>",
            "picture question");
        // The last element child of the root is the last section copied above, so the question
        // joins that section instead of standing beside it. This needs at least one section to
        // have been copied.
        xmlAddChild(xmlLastElementChild(root), xmlDocCopyNode(xmlDocGetRootElement(picture.get()), report.get(), 1));
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when a test reads it.
        std::ofstream(module_.Paths().ReportFolder / "protocol.xml", std::ios::binary) << xml::Serialize(report.get());
    }

    // Empty conditions select all three results; the explicit order is what lets the CSV tests
    // address lines by index.
    xml::DocPtr ResultList() { return xml_.BuildResultList({}, "ORDER BY Reports.BEGDATE"); }

    xml::DocPtr Protocol()
    {
        // Needed only as an argument of the call; the tests do not use its value afterwards.
        fs::path folder;
        return xml_.BuildProtocolXml(protocolId_, folder);
    }

    // Built from the base fixture's module, which exists before this member and before the
    // constructor body adds any data.
    TResultsXml xml_{module_};
    int protocolId_ = 0;
    int users_ = 0;
};

// Uses EXPECT, so one run reports every missing part, with the full text for comparison. An empty
// list passes, which is how a case says it has no demand on one output.
void ExpectHas(const std::string& text, const std::vector<std::string>& parts, const std::string& where)
{
    for (const std::string& part : parts)
        EXPECT_NE(text.find(part), std::string::npos) << where << " lacks " << part << "\n" << text;
}

// The counterpart for text that must be absent. It reports only the part that was found, not the
// whole output.
void ExpectLacks(const std::string& text, const std::vector<std::string>& parts, const std::string& where)
{
    for (const std::string& part : parts)
        EXPECT_EQ(text.find(part), std::string::npos) << where << " has " << part;
}

TEST_F(ReportStylesTest, ResultsTableFollowsEverySetting)
{
    struct Case {
        const char* what;
        // Applied to settings that still hold their defaults, so a case states only what differs.
        std::function<void(TResultsTableSettings&)> change;
        std::vector<std::string> html, print, csv;  // present in the page, the RTF print document, the CSV
        // Must be absent from all three outputs, so a string may stand here only if no sheet has
        // another reason to print it.
        std::vector<std::string> nowhere;
    };
    // Elements are addressed by position in the default column order shown by the first case's CSV
    // head: 0 is the date, 2 the group, 6 the time spent and 8 the mark. Reordering the defaults
    // would make the index-based case switch off other columns.
    const std::vector<Case> cases = {
        {"defaults",
         [](TResultsTableSettings&) {},
         {"<title>Таблица результатов</title>", "<th class=\"groop\" scope=\"col\">Группа</th>",
          "h1.title { font-family: \"Arial\", sans-serif; font-size: 12pt; font-weight: bold;",
          "table.results th { font-family: \"Arial\", sans-serif; font-size: 8pt; font-weight: bold;",
          "<td class=\"date\">01.03.2007 09:05:03</td>", "<td class=\"user\">Кузнецова Анна Сергеевна</td>",
          "<td class=\"questions\">5 из 5</td>", "<td class=\"time\">00:21:47</td>",
          "<td class=\"rating\">7 из 12 (58%)</td>", "<td class=\"mark\">удовлетворительно</td>"},
         {"<xpd:font name=\"Arial\" size=\"12\" style=\"b ni nu \">Таблица результатов</xpd:font>",
          "<xpd:font name=\"Arial\" size=\"8\" style=\"nb ni nu \">удовлетворительно</xpd:font>"},
         {"\"Дата/Время\";\"Пользователь\";\"Группа\";\"Тест\";\"Пройдено вопросов\";\"Пройдено секций\";"
          "\"Затрачено времени\";\"Набрано баллов\";\"Оценка\"\n"},
         {}},
        {"group and time off",
         [](TResultsTableSettings& s) { s.Elements[2].Selected = s.Elements[6].Selected = false; },
         {"<th class=\"test\" scope=\"col\">Тест</th>"},
         {"Пройдено секций"},
         {"\"Дата/Время\";\"Пользователь\";\"Тест\";\"Пройдено вопросов\";\"Пройдено секций\";\"Набрано баллов\";"
          "\"Оценка\"\n"},
         {"Группа", "ЭТ-21", "Затрачено времени", "00:21:47"}},
        {"only the mark",
         [](TResultsTableSettings& s) {
             // Every element is set, not just the mark, so the case holds whatever the defaults
             // are. Its CSV is expected as one run of text, which also fixes the order of the
             // rows.
             for (TSOSetElement& element : s.Elements)
                 element.Selected = element.Key == "res-mark";
         },
         {"<tr><th class=\"mark\" scope=\"col\">Оценка</th></tr>"},
         {},
         {"\"Оценка\"\n\"удовлетворительно\"\n\"'+5\"\n\"'-отлично-\"\n"},
         {"Кузнецова", "Дата/Время", "География"}},
        {"title",
         [](TResultsTableSettings& s) { s.Title = "Итоги <четверти>"; },
         {"<title>Итоги &lt;четверти&gt;</title>", "<h1 class=\"title\">Итоги &lt;четверти&gt;</h1>"},
         {">Итоги &lt;четверти&gt;</xpd:font>"},
         {},
         {"Таблица результатов"}},
        {"title font",
         [](TResultsTableSettings& s) { s.TitleFont = {"Liberation Serif", 18, false, true, true}; },
         {"h1.title { font-family: \"Liberation Serif\", sans-serif; font-size: 18pt; font-weight: normal; "
          "font-style: italic; text-decoration: underline; }"},
         {"<xpd:font name=\"Liberation Serif\" size=\"18\" style=\"nb i u\">Таблица результатов"},
         {},
         {}},
        {"head and text fonts",
         [](TResultsTableSettings& s) {
             // The two fonts differ in name, size and weight, so swapping them between head cells
             // and body cells would fail.
             s.TableHeadFont = {"Tahoma", 9, false, false, false};
             s.TableFont = {"Verdana", 7, true, false, false};
         },
         {"table.results th { font-family: \"Tahoma\", sans-serif; font-size: 9pt; font-weight: normal;",
          "body, table.results td { font-family: \"Verdana\", sans-serif; font-size: 7pt; font-weight: bold;"},
         {"<xpd:font name=\"Tahoma\" size=\"9\" style=\"nb ni nu \">Оценка</xpd:font>",
          "<xpd:font name=\"Verdana\" size=\"7\" style=\"b ni nu \">удовлетворительно</xpd:font>"},
         {},
         {}},
        {"a font name cannot leave its CSS value",
         [](TResultsTableSettings& s) { s.TitleFont.Name = "x\"; } </style><script>alert(1)</script>"; },
         {"font-family: \"x  /stylescriptalert(1)/script\""},
         {},
         {},
         {"<script>"}},
        {"mark limited to 3 characters",
         [](TResultsTableSettings& s) { s.MarkSymbolCnt = 3; },
         {"<td class=\"mark\">удо</td>"},
         {">удо</xpd:font>"},
         {"\"удо\"\n", "\"'-от\"\n"},
         {"удовлетворительно"}},
    };
    // One list serves every case; only the parameters change between runs.
    const xml::DocPtr list = ResultList();
    for (const Case& c : cases) {
        // Created anew in each round, or the changes of one case would carry over into the next.
        TResultsTableSettings settings;
        c.change(settings);
        const std::vector<std::string> params = settings.GetXslParams();
        const Output html = Apply("default.xsl", list.get(), params);
        const Output rtf = Apply("rtf-export.xsl", list.get(), params);
        // The mark limit counts characters, not bytes, and cuts before the protective apostrophe
        // is added: "-отлично-" limited to 3 becomes "-от" and is then written as "'-от".
        const std::string csv = PlainTextOf(Apply("csv-export.xsl", list.get(), params).text);
        ExpectHas(html.text, c.html, std::string(c.what) + ": the page");
        ExpectHas(rtf.text, c.print, std::string(c.what) + ": the RTF print document");
        ExpectHas(csv, c.csv, std::string(c.what) + ": the CSV");
        ExpectLacks(html.text, c.nowhere, std::string(c.what) + ": the page");
        ExpectLacks(rtf.text, c.nowhere, std::string(c.what) + ": the RTF print document");
        ExpectLacks(csv, c.nowhere, std::string(c.what) + ": the CSV");
        // Three results and the head line make four. Hiding columns or changing fonts must not add
        // or drop a row.
        EXPECT_EQ(Lines(csv).size(), 4u) << c.what << ": a head line and one line per result";
    }
}

// The viewer puts its <base> into /html/head and sizes the progress bar for one message per result.
TEST_F(ReportStylesTest, PageHasAHeadAndReportsOneStepPerResult)
{
    TResultsTableSettings settings;
    struct Case {
        const char* what;
        xml::DocPtr doc;
        // Expected both as the number of progress messages and as the number of table rows.
        std::size_t results;
    };
    Case cases[] = {
        {"plain list", ResultList(), 3},
        {"list with progress", [&] {
             // The lambda is called on the spot, so the sensor lives just as long as the build
             // that reports to it.
             TProcessSensor sensor;
             return xml_.BuildResultListProgress({}, "ORDER BY Reports.BEGDATE", sensor);
         }(), 3},
        {"no results", [&] {
             // No test with this id is added by the fixture, so the list is empty and the page
             // must still have its head and title.
             TResultConditions otherTest;
             otherTest.TestId = 9999;
             return xml_.BuildResultList(otherTest, "ORDER BY Reports.BEGDATE");
         }(), 0},
    };
    for (const Case& c : cases) {
        const Output html = Apply("default.xsl", c.doc.get(), settings.GetXslParams());
        // Compares the whole list, so an unexpected message fails as well as a missing one. For
        // zero results the expected list is empty.
        EXPECT_EQ(html.messages, std::vector<std::string>(c.results, "progress-inc")) << c.what;
        // The XPath context only borrows the result tree. Being declared after html, it is
        // released before the tree is.
        const std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> xpath(
            xmlXPathNewContext(html.doc.get()), &xmlXPathFreeContext);
        // Counting inside tbody leaves out the row of column heads. With no matches the node set
        // may be null, which libxml2's length macro counts as zero.
        const std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> rows(
            xmlXPathEvalExpression(BAD_CAST "/html/body//tbody/tr", xpath.get()), &xmlXPathFreeObject);
        EXPECT_EQ(xmlXPathNodeSetGetLength(rows->nodesetval), static_cast<int>(c.results)) << c.what;
        const std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> title(
            xmlXPathEvalExpression(BAD_CAST "/html/head/title", xpath.get()), &xmlXPathFreeObject);
        EXPECT_EQ(xmlXPathNodeSetGetLength(title->nodesetval), 1) << c.what;
    }
    // The temporary document lives until the end of this full statement, which covers the whole
    // call to Apply.
    const Output protocol = Apply("default.xsl", Protocol().get(), TTestProtocolSettings().GetXslParams());
    EXPECT_TRUE(protocol.messages.empty()) << "a protocol is drawn in one step";
}

TEST_F(ReportStylesTest, CsvQuotesEveryFieldAndDisarmsFormulas)
{
    const xml::DocPtr list = ResultList();
    const std::string csv = PlainTextOf(Apply("csv-export.xsl", list.get(), TResultsTableSettings().GetXslParams()).text);
    const std::vector<std::string> lines = Lines(csv);
    // An assertion that stops the test, because the lines below are read by index.
    ASSERT_EQ(lines.size(), 4u) << csv;
    EXPECT_EQ(lines[1], "\"01.03.2007 09:05:03\";\"Кузнецова Анна Сергеевна\";\"ЭТ-21\";\"География и физика\";"
                        "\"5 из 5\";\"2 из 2\";\"00:21:47\";\"7 из 12 (58%)\";\"удовлетворительно\"");
    // Fields that start with '=', '@' or '+' get an apostrophe in front, inside the quotes. The
    // title Тест "Ф" becomes "Тест ""Ф""": each inner mark is doubled, and the outer pair encloses
    // the field.
    EXPECT_EQ(lines[2], "\"02.03.2007 10:00:00\";\"'=SUM(A1) Иван\";\"'@группа\";\"Тест \"\"Ф\"\"\";"
                        "\"5 из 5\";\"2 из 2\";\"00:21:47\";\"7 из 12 (58%)\";\"'+5\"");
    // Takes everything from the last semicolon on, that is, the final field with its separator.
    // The leading '-' gets the apostrophe; the one at the end of the mark needs none.
    EXPECT_EQ(lines[3].substr(lines[3].rfind(';')), ";\"'-отлично-\"");
}

TEST_F(ReportStylesTest, ProtocolShowsEveryQuestionWithGivenAndRightValues)
{
    struct Case {
        const char* what;
        std::function<void(TTestProtocolSettings&)> change;
        std::vector<std::string> html, print;
        std::vector<std::string> nowhere;
    };
    // Builds a change that switches off one element by key instead of by position. The key is
    // captured by value and points to a string literal, so it stays valid after this call returns.
    // A key that matches nothing changes nothing.
    const auto off = [](const char* key) {
        return [key](TTestProtocolSettings& s) {
            for (TSOSetElement& element : s.Elements)
                if (element.Key == key)
                    element.Selected = false;
        };
    };
    // Required in both outputs of every case: hiding answers, markers or totals must never remove
    // a question.
    const std::vector<std::string> questions = {"Вопрос 1", "Вопрос 2", "Вопрос 3", "Вопрос 4", "Вопрос 5",
                                                "Вопрос 6"};
    const std::vector<Case> cases = {
        {"defaults",
         [](TTestProtocolSettings&) {},
         {"<title>Протокол тестирования</title>", "Пользователь:</th><td>Кузнецова Анна Сергеевна</td>",
          "Группа:</th><td>ЭТ-21</td>", "Тест:</th><td>География и физика</td>",
          "Дата/Время:</th><td>01.03.2007 09:05:03</td>", "Затрачено времени:</th><td>00:21:47 из 00:30:00</td>",
          "Набрано баллов:</th><td>7 из 12 (58%)</td>", "Оценка:</th><td>удовлетворительно</td>",
          "<h2 class=\"part-title\">География</h2>", "<h2 class=\"part-title\">Физика</h2>",
          "Оценка в секции:</th><td>хорошо</td>", "Вопрос 1 — верно", "Вопрос 2 — неверно",
          "Вопрос 5 — частично верно",
          // a choice: the examinee chose Paris, which was right, and Volga and Don, of which Don was wrong
          "<td class=\"answer\"><p>Париж</p></td><td class=\"usansw\">выбран</td><td class=\"right\">верный</td>",
          "<td class=\"answer\"><p>Дон</p></td><td class=\"usansw\">выбран</td><td class=\"right\"></td>",
          "<td class=\"answer\"><p>Урал</p></td><td class=\"usansw\"></td><td class=\"right\">верный</td>",
          // answers inside the text, a number range and a matched word
          "<span class=\"usansw\">[Сайгон]</span> <span class=\"right\">(ханой)</span>",
          "<span class=\"right\">(…токио)</span>", "<td class=\"usansw\">3,0</td><td class=\"right\">от 2,9 до 3,1</td>",
          "<td class=\"usansw\">&lt;script&gt;alert(1)&lt;/script&gt; &amp; ток</td><td class=\"right\">Сила тока</td>",
          "<img src=\"picture.png\">", "<th scope=\"col\" class=\"usansw-title\">Ответ пользователя</th>",
          "<th scope=\"col\" class=\"right-title\">Правильный ответ</th>",
          "body { font-family: \"Arial\", sans-serif; font-size: 12pt;",
          ".right-title { font-family: \"Arial\", sans-serif; font-size: 10pt; font-weight: bold; font-style: italic;"},
         {"<xpd:font name=\"Arial\" size=\"12\" style=\"b ni nu \">Протокол тестирования</xpd:font>",
          "Пользователь: Кузнецова Анна Сергеевна<xpd:line-break/>", "<xpd:image src=\"picture.png\"/>",
          ">Ответ пользователя</xpd:font>", ">Правильный ответ</xpd:font>", ">от 2,9 до 3,1</xpd:font>",
          ">[Сайгон]</xpd:font>", "Вопрос 5 — частично верно"},
         {"<script>"}},
        {"title and fonts",
         [](TTestProtocolSettings& s) {
             // Each part gets a font name of its own, so a font that reaches the wrong rule shows
             // up as a missing string. The style flags vary as well, to exercise bold, italic and
             // underline both on and off.
             s.Title = "Протокол экзамена";
             s.BaseFont = {"Georgia", 11, false, false, false};
             s.InfoFont = {"Info Sans", 7, false, true, false};
             s.PartTitleFont = {"Part Serif", 15, true, false, true};
             s.QuestTitleFont = {"Quest Mono", 13, true, true, false};
             s.TitleFont = {"Title Face", 20, true, false, false};
             s.RightTitleFont = {"RT Face", 9, false, false, true};
             s.RightFont = {"R Face", 8, false, true, false};
             s.UsanswTitleFont = {"UT Face", 9, true, false, false};
             s.UsanswFont = {"U Face", 8, false, false, true};
         },
         {"<h1 class=\"title\">Протокол экзамена</h1>",
          "body { font-family: \"Georgia\", sans-serif; font-size: 11pt; font-weight: normal;",
          ".info { font-family: \"Info Sans\", sans-serif; font-size: 7pt; font-weight: normal; font-style: italic;",
          "h2.part-title { font-family: \"Part Serif\", sans-serif; font-size: 15pt; font-weight: bold; "
          "font-style: normal; text-decoration: underline; }",
          "h3.quest-title { font-family: \"Quest Mono\", sans-serif; font-size: 13pt; font-weight: bold; "
          "font-style: italic;",
          "h1.title { font-family: \"Title Face\", sans-serif; font-size: 20pt;",
          ".right-title { font-family: \"RT Face\", sans-serif; font-size: 9pt; font-weight: normal; "
          "font-style: normal; text-decoration: underline; }",
          ".right { font-family: \"R Face\", sans-serif; font-size: 8pt;",
          ".usansw-title { font-family: \"UT Face\", sans-serif; font-size: 9pt; font-weight: bold;",
          ".usansw { font-family: \"U Face\", sans-serif; font-size: 8pt;"},
         {"<xpd:font name=\"Georgia\" size=\"11\" style=\"nb ni nu \">",
          "<xpd:font name=\"Info Sans\" size=\"7\" style=\"nb i nu \">Дата/Время",
          "<xpd:font name=\"Part Serif\" size=\"15\" style=\"b ni u\">География</xpd:font>",
          "<xpd:font name=\"Quest Mono\" size=\"13\" style=\"b i nu \">Вопрос 1",
          "<xpd:font name=\"Title Face\" size=\"20\" style=\"b ni nu \">Протокол экзамена</xpd:font>",
          "<xpd:font name=\"RT Face\" size=\"9\" style=\"nb ni u\">Правильный ответ</xpd:font>",
          "<xpd:font name=\"R Face\" size=\"8\" style=\"nb i nu \">от 2,9 до 3,1</xpd:font>",
          "<xpd:font name=\"UT Face\" size=\"9\" style=\"b ni nu \">Ответ пользователя</xpd:font>",
          "<xpd:font name=\"U Face\" size=\"8\" style=\"nb ni u\">3,0</xpd:font>"},
         {"Протокол тестирования"}},
        {"no given values", off("rep-user-answer"), {"(ханой)", "от 2,9 до 3,1"}, {"от 2,9 до 3,1"},
         {"Ответ пользователя", "Сайгон", "3,0", "выбран"}},
        {"no right values", off("rep-right-answer"), {"[Сайгон]", "3,0"}, {"[Сайгон]", "3,0"},
         {"Правильный ответ", "ханой", "от 2,9", "верный"}},
        {"no marker", off("question-right-marker"), {"Вопрос 1</h3>"}, {"Вопрос 1</xpd:font>"},
         {"— верно", "— неверно", "частично"}},
        {"no user", off("rep-user"), {"Группа:"}, {"Группа: ЭТ-21"}, {"Кузнецова"}},
        {"no group, test, date", [&](TTestProtocolSettings& s) {
             // off(key) returns a function, and the second pair of parentheses applies it to these
             // settings at once, so several elements can be hidden in one case.
             off("rep-groop")(s);
             off("rep-test")(s);
             off("rep-begin-date")(s);
         }, {"Кузнецова"}, {"Кузнецова"}, {"ЭТ-21", "Тест:", "01.03.2007"}},
        {"no totals", [&](TTestProtocolSettings& s) {
             // These are the totals for the whole test. The forbidden labels include the colon
             // because "Оценка в секции" must remain: a bare "Оценка" would match it.
             for (const char* key : {"rep-question-info", "rep-section-info", "rep-time-info", "rep-rating-info",
                                     "rep-mark"})
                 off(key)(s);
         }, {"Оценка в секции"}, {"Оценка в секции"},
         {"Пройдено вопросов:", "Пройдено секций:", "Затрачено времени", "Набрано баллов:", "Оценка:"}},
        {"no section totals", [&](TTestProtocolSettings& s) {
             // The reverse of the case before: the section totals go and those of the whole test
             // stay. "хорошо" is the section mark, so it must vanish with its label.
             for (const char* key : {"rep-insect-question-info", "rep-insect-rating-info", "rep-insect-mark"})
                 off(key)(s);
         }, {"Пройдено вопросов:"}, {"Пройдено вопросов:"},
         {"в секции", "хорошо"}},
    };
    // Read once from the stored report and shared by all cases, since the settings act only
    // through the sheet's parameters.
    const xml::DocPtr protocol = Protocol();
    for (const Case& c : cases) {
        TTestProtocolSettings settings;
        c.change(settings);
        const std::vector<std::string> params = settings.GetXslParams();
        const Output html = Apply("default.xsl", protocol.get(), params);
        const Output rtf = Apply("rtf-export.xsl", protocol.get(), params);
        ExpectHas(html.text, questions, std::string(c.what) + ": the page");
        ExpectHas(rtf.text, questions, std::string(c.what) + ": the RTF print document");
        ExpectHas(html.text, c.html, std::string(c.what) + ": the page");
        ExpectHas(rtf.text, c.print, std::string(c.what) + ": the RTF print document");
        ExpectLacks(html.text, c.nowhere, std::string(c.what) + ": the page");
        ExpectLacks(rtf.text, c.nowhere, std::string(c.what) + ": the RTF print document");
    }
}

// Both RTF exports go through the print viewer as the console's exporter sets it up and open in
// LibreOffice; the protocol's picture is looked up in the viewer's folder. ZELMORA_KEEP_REPORTS names
// a folder that keeps the PDF files and the pages for a look.
TEST_F(ReportStylesTest, RtfExportsRenderAndOpenInLibreOffice)
{
    zelmora::testing::TempFolder folder;
    struct Case {
        const char* name;
        xml::DocPtr doc;
        std::vector<std::string> params;
        // Besides choosing the page shape, this marks the protocol, the only one of the two
        // documents with a picture.
        bool portrait;
        std::vector<std::string> text;
    };
    Case cases[] = {
        {"results", ResultList(), TResultsTableSettings().GetXslParams(), false,
         {"Таблица результатов", "Кузнецова Анна Сергеевна", "=SUM(A1) Иван", "удовлетворительно"}},
        {"protocol", Protocol(), TTestProtocolSettings().GetXslParams(), true,
         {"Протокол тестирования", "Вопрос 6", "Сайгон", "от 2,9 до 3,1", "Ответ пользователя"}},
    };
    for (Case& c : cases) {
        print::XpdViewer viewer;
        // A4 in millimetres, 210 by 297. The sides are swapped for the wide results table, and the
        // flag below has to agree with them.
        viewer.PageSettings.Width = c.portrait ? 210 : 297;
        viewer.PageSettings.Height = c.portrait ? 297 : 210;
        viewer.PageSettings.Portrait = c.portrait;
        if (c.portrait)
            viewer.DefaultFont.size = 1;
        // The print document names its image by a relative path, so the folder is set before the
        // document is loaded and rendered.
        viewer.BaseFolder = zelmora::testing::FixturePath("import");
        viewer.LoadDocument(Apply("rtf-export.xsl", c.doc.get(), c.params).text);
        viewer.RenderDocument();
        const fs::path rtf = folder.Path() / (std::string(c.name) + ".rtf");
        // Saving comes after rendering, and the plain text and RTF text checked below come from
        // that same rendered viewer.
        viewer.SaveRtf(rtf);
        const std::string plain = viewer.PlainText();
        ExpectHas(plain, c.text, c.name);
        // \pict is the RTF control word that starts a picture. Comparing with the flag checks both
        // directions: the protocol must contain one and the results table must not.
        EXPECT_EQ(viewer.RtfText().find("\\pict") != std::string::npos, c.portrait)
            << c.name << ": the question's picture, found beside the document";

        const std::optional<fs::path> pdf = print::testing::ConvertToPdf(rtf, folder.Path());
        // Stops the test when the conversion gives no file, because the path is dereferenced
        // below.
        ASSERT_TRUE(pdf) << c.name << " does not open in LibreOffice";
        // The final "-" makes pdftotext write to standard output, where the helper can collect it.
        // Only the title is looked for in the PDF; the full list was already checked against the
        // viewer's plain text.
        const std::string pdfText = print::testing::Output("pdftotext -layout " + print::testing::Quoted(*pdf) + " -");
        ExpectHas(pdfText, {c.text.front()}, std::string(c.name) + ": the PDF");
        // getenv returns null when the variable is not set, and then nothing is kept. The named
        // folder must already exist, since neither the copy nor the stream creates it.
        if (const char* keep = std::getenv("ZELMORA_KEEP_REPORTS")) {
            // Overwriting lets a repeated run replace the earlier files; without the option,
            // copy_file fails when the target exists.
            fs::copy_file(*pdf, fs::path(keep) / pdf->filename(), fs::copy_options::overwrite_existing);
            std::ofstream(fs::path(keep) / (std::string(c.name) + ".html"), std::ios::binary)
                << Apply("default.xsl", c.doc.get(), c.params).text;
        }
    }
}

}  // namespace
}  // namespace zelmora::console
