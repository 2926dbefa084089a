/*
 * Checks what the report maker gives from a recorded result: the results table, the protocol, and
 * their exports as RTF or CSV. A test usually prepares the fixture's data first (copies of a
 * result, a rewritten report file or a style sheet), then calls the maker and searches the page or
 * exported file for pieces of text. Progress and cancelling go through a TReportSteps whose OnStep
 * callback counts the steps or stops the work. Base addresses, picture sources and CSV quoting are
 * tested directly through their free functions. The LibreOffice test also runs outside programs
 * and leaves pictures of the pages in a folder.
 */
#include "console/reports/ReportMaker.h"
#include "console/reports/tests/ReportsFixture.h"
#include "print/tests/PrintTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Reads in binary, so the CSV tests see the byte order mark and the \r\n line ends as written. A
// file that cannot be opened gives an empty string, which then fails the caller's check.
std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts occurrences that do not overlap, as each search resumes after the whole of the last
// match. `what` must not be empty: an empty one is found again at the same place and the loop
// never ends.
std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// GoogleTest builds the fixture anew for each test, so a sort column or export font left in
// `maker_` can carry over between calls of one test but not into the next.
class ReportMakerTest : public testing::ReportsFixture {
protected:
    ReportMakerTest() : maker_(module_, *settings_) {}

    // Runs `sheetBody` as the only template of a sheet over a one-element document, so the page
    // depends on the body alone. Each call overwrites page.xsl. Line breaks are taken out of the
    // result, so that expected pieces match wherever the serializer breaks lines.
    std::string PageOf(const std::string& sheetBody)
    {
        WriteStyle("page.xsl", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                               "<xsl:output method=\"html\"/><xsl:template match=\"/\">" +
                                   sheetBody + "</xsl:template></xsl:stylesheet>");
        const xml::DocPtr doc = xml::ParseMemory("<r/>", "r");
        std::string page = ApplyPageStyle(doc.get(), Styles() / "page.xsl", {}, Styles());
        std::erase(page, '\n');
        return page;
    }

    TReportMaker maker_;
};

TEST_F(ReportMakerTest, TheTableTakesTheSortOfTheResultsList)
{
    // The cases share one maker and must keep their order: the last one, list column 7, expects
    // table column 2 because the case before it left that there. The numbers differ between the
    // two lists, for example list column 0 is table column 3.
    struct Case {
        int listColumn;
        bool ascending;
        int tableColumn;
        const char* orderBy;
    } const cases[] = {
        {0, true, 3, "ORDER BY Tests.TESTNAME"},
        {1, false, 0, "ORDER BY Reports.BEGDATE DESC"},
        {2, false, 1, "ORDER BY Users.LASTNAME DESC,Users.FIRSTNAME DESC,Users.PATRONYMIC DESC"},
        {3, true, 2, "ORDER BY Groops.GRNAME"},
        {7, true, 2, "ORDER BY Groops.GRNAME"},  // an unknown column keeps the previous one
    };
    for (const Case& c : cases) {
        settings_->ResultsSort.Column = c.listColumn;
        settings_->ResultsSort.Ascending = c.ascending;
        maker_.TakeSortOrder();
        EXPECT_EQ(maker_.SortColumn, c.tableColumn) << c.listColumn;
        EXPECT_EQ(maker_.SortAscending, c.ascending) << c.listColumn;
        EXPECT_EQ(settings_->ResultsTable.GetOrderBy(maker_.SortColumn, maker_.SortAscending), c.orderBy);
    }
}

TEST_F(ReportMakerTest, TenThousandResultsMakeATableWithOneStepPerRowReadAndDrawn)
{
    // The mark goes on the last copy, which lets the test tell by its place in the page whether
    // the rows came out in date order.
    FillResults(10000, "последний");
    settings_->ResultsSort.Column = 1;
    maker_.TakeSortOrder();
    TReportSteps steps;
    int readSteps = 0;
    int drawSteps = 0;
    // Stage 0 is the reading and the other stage the drawing. Both move the same Position, so
    // 10000 results take it to 10000 + 10000 = 20000.
    steps.OnStep = [&] { ++(steps.Stage == 0 ? readSteps : drawSteps); };
    const std::optional<TReport> report = maker_.MakeResultsTable(&steps);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Caption, "Таблица результатов");
    EXPECT_EQ(Count(report->Html, "<tr><th"), 1u) << "one header row";
    EXPECT_EQ(Count(report->Html, "<tr><td"), 10000u);
    EXPECT_EQ(steps.Maximum, 20000);
    EXPECT_EQ(steps.Position, 20000);
    EXPECT_EQ(readSteps, 10000);
    EXPECT_EQ(drawSteps, 10000);
    // Oldest first, so the copy marked last closes the table.
    EXPECT_THAT(report->Html.substr(report->Html.rfind("<tr>")), HasSubstr("последний"));
    EXPECT_THAT(report->Html, HasSubstr("<base href=\"" + FolderUrl(Styles()) + "\">"));

    // The steps are optional: without them the same table must come out with nothing to report to.
    const std::optional<TReport> plain = maker_.MakeResultsTable();
    ASSERT_TRUE(plain);
    EXPECT_EQ(Count(plain->Html, "<tr><td"), 10000u) << "without progress";
}

TEST_F(ReportMakerTest, ACancelWhileReadingOrDrawingGivesNoTable)
{
    FillResults(50);
    // With 50 results Position runs from 1 to 50 while reading and from 51 to 100 while drawing.
    // The cases cancel at the first read, in the middle of the reading, at the first drawn row and
    // one row before the end.
    struct Case {
        int stage;
        int atPosition;
    } const cases[] = {{0, 1}, {0, 30}, {1, 51}, {1, 99}};
    for (const Case& c : cases) {
        TReportSteps steps;
        int drawn = 0;
        steps.OnStep = [&] {
            drawn += steps.Stage == 1 ? 1 : 0;
            if (steps.Stage == c.stage && steps.Position == c.atPosition)
                steps.Cancelled = true;
        };
        EXPECT_FALSE(maker_.MakeResultsTable(&steps)) << c.stage << " " << c.atPosition;
        // The step that sets Cancelled must be the last one taken; one more row read or drawn
        // would move Position past it.
        EXPECT_EQ(steps.Position, c.atPosition) << "stops at once: " << c.stage << " " << c.atPosition;
        if (c.stage == 0) {
            EXPECT_EQ(drawn, 0);
        }
    }
}

TEST_F(ReportMakerTest, ThePageGetsABaseOfTheStyleFolder)
{
    const std::string base = "<base href=\"" + FolderUrl(Styles()) + "\">";
    // Each of the six Cyrillic letters is two bytes in UTF-8 and so two percent codes, while the
    // slashes stay. The closing slash matters: without it a browser would resolve relative names
    // against the parent folder.
    EXPECT_EQ(FolderUrl("/tmp/отчёты"), "file:///tmp/%D0%BE%D1%82%D1%87%D1%91%D1%82%D1%8B/");
    // The base goes at the end of an existing head, a page with only a body gets a head for it,
    // and a page with neither is left as it is.
    struct Case {
        const char* sheet;
        std::string expected;
    } const cases[] = {
        {"<html><head><title>T</title></head><body>x</body></html>", "<title>T</title>" + base + "</head><body>"},
        {"<html><body>x</body></html>", base + "</head><body>x</body></html>"},
        {"<html></html>", "<html></html>"},
    };
    for (const Case& c : cases) {
        const std::string page = PageOf(c.sheet);
        EXPECT_THAT(page, HasSubstr(c.expected)) << c.sheet;
        EXPECT_EQ(page.rfind("<html>", 0), 0u) << page;
        EXPECT_EQ(Count(page, "<base"), std::string(c.sheet) == "<html></html>" ? 0u : 1u) << page;
    }
    EXPECT_THAT(PageOf("<html><head><title>T</title></head></html>"), HasSubstr("<title>T</title>" + base));
    // Caught by hand rather than with EXPECT_THROW, since the text of the message is checked too.
    // Reaching ADD_FAILURE means that nothing was thrown.
    try {
        PageOf("<div>x</div>");
        ADD_FAILURE() << "a page without html";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Ошибка в файле стиля:\nНе найден элемент <html>");
    }
    // The tag is never closed, so the sheet is not well-formed XML and fails before any page is
    // made.
    WriteStyle("broken.xsl", "<xsl:stylesheet");
    const xml::DocPtr doc = xml::ParseMemory("<r/>", "r");
    EXPECT_THROW(ApplyPageStyle(doc.get(), Styles() / "broken.xsl", {}, Styles()), Error);
}

TEST_F(ReportMakerTest, OnlyRelativePictureSourcesBecomeFilesOfTheTestFolder)
{
    // A relative source is put behind the folder's address and percent-encoded, its own slashes
    // kept: "a b.png" ends as "a%20b.png". A source with a scheme or a path from the root stays
    // byte for byte.
    struct Case {
        const char* src;
        const char* expected;
    } const cases[] = {
        {"a b.png", "file:///store/%D1%82%D0%B5%D1%81%D1%82/a%20b.png"},
        {"sub/p.gif", "file:///store/%D1%82%D0%B5%D1%81%D1%82/sub/p.gif"},
        {"data:image/png;base64,AAAA", "data:image/png;base64,AAAA"},
        {"http://example.org/p.png", "http://example.org/p.png"},
        {"file:///srv/p.png", "file:///srv/p.png"},
        {"/srv/p.png", "/srv/p.png"},
    };
    for (const Case& c : cases) {
        const xml::DocPtr doc = xml::ParseMemory("<q><img/></q>", "q");
        // The first child is the picture itself only because the XML has no white space before it,
        // which would be a text node.
        xmlNode* img = xmlDocGetRootElement(doc.get())->children;
        xmlSetProp(img, BAD_CAST "src", BAD_CAST c.src);
        PrefixPictureSources(doc.get(), "/store/тест");
        EXPECT_EQ(xml::Attribute(img, "src").value_or(""), c.expected) << c.src;
    }
}

TEST_F(ReportMakerTest, TheProtocolShowsEveryAnsweredQuestionWithTheGivenAndTheRightValues)
{
    const TReport report = maker_.MakeProtocol(resultKey_);
    EXPECT_EQ(report.Kind, TReportKind::Protocol);
    EXPECT_EQ(report.Caption, "Протокол тестирования");
    EXPECT_THAT(report.Html, HasSubstr("<th scope=\"row\">Пользователь:</th><td>Андреева Анна"));
    EXPECT_EQ(Count(report.Html, "class=\"question\""), 2u) << report.Html;
    // The run chose the first answer of each question: right for the first, wrong for the second.
    for (const char* line : {"Вопрос 1 — верно", "Вопрос 2 — неверно",
                             "<td class=\"answer\">Москва</td><td class=\"usansw\">выбран</td><td class=\"right\">верный</td>",
                             "<td class=\"answer\">Казань</td><td class=\"usansw\"></td><td class=\"right\"></td>",
                             "<td class=\"answer\">Волга</td><td class=\"usansw\">выбран</td><td class=\"right\"></td>",
                             "<td class=\"answer\">Нил</td><td class=\"usansw\"></td><td class=\"right\">верный</td>"})
        EXPECT_THAT(report.Html, HasSubstr(line)) << report.Html;
    // FolderUrl ends in a slash, so the encoded file name follows it directly; %20 is the space in
    // the name.
    EXPECT_THAT(report.Html, HasSubstr("src=\"" + FolderUrl(Programs() / "cache" / "capitals") +
                                       "%D1%84%D0%BB%D0%B0%D0%B3%201.gif\""));
}

TEST_F(ReportMakerTest, AnAnswerWrittenAsCDataReachesTheProtocol)
{
    const fs::path path = ReportFile();
    std::string text = ReadAll(path);
    const std::size_t at = text.find("<answ-output");
    ASSERT_NE(at, std::string::npos);
    const std::size_t close = text.find("</answ-output>", at);
    // The contents are replaced before the start tag. Changing the tag first would shift the text
    // and leave `close` pointing to the wrong place, while this order keeps `at` good for both.
    text.replace(text.find('>', at) + 1, close - text.find('>', at) - 1, "<![CDATA[Ответ <в> CDATA]]>");
    // A typed answer: the page shows the examinee's text of those alone.
    text.replace(at, text.find('>', at) - at, "<answ-output type=\"text\" right=\"Москва\"");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the maker reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    EXPECT_THAT(maker_.MakeProtocol(resultKey_).Html, HasSubstr("<td class=\"usansw\">Ответ &lt;в&gt; CDATA</td>"));
}

TEST_F(ReportMakerTest, TheProtocolDropsScriptsFramesAndHandlersInAnyLetterCase)
{
    const fs::path path = ReportFile();
    std::string text = ReadAll(path);
    const std::size_t at = text.find("<q-text");
    ASSERT_NE(at, std::string::npos);
    // The markup lands inside the question's text as child elements, so it has to be well-formed
    // XML. XML names are case-sensitive: "script", "SCRIPT" and "sCrIpT" are three different
    // elements to a style sheet.
    text.insert(text.find('>', at) + 1,
                "<script>a()</script><SCRIPT>b()</SCRIPT><sCrIpT>c()</sCrIpT><IFRAME src=\"file:///etc/passwd\"/>"
                "<Object data=\"x\"/><EMBED src=\"x\"/><img src=\"p.gif\" ONERROR=\"d()\" onLoad=\"e()\"/>"
                "<b>осталось</b>");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    std::string html = maker_.MakeProtocol(resultKey_).Html;
    // Lowering the page lets one spelling find them all. The cast keeps bytes above 127, as in
    // Cyrillic text, from reaching tolower as negative values, which is undefined.
    for (char& c : html)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* left : {"<script", "<iframe", "<object", "<embed", "onerror", "onload", "a()", "b()", "c()"})
        EXPECT_THAT(html, Not(HasSubstr(left))) << left;
    // Plain markup has to survive, or a protocol that dropped the whole question text would pass
    // as well.
    EXPECT_THAT(html, HasSubstr("<b>осталось</b>"));
}

TEST_F(ReportMakerTest, CsvFieldsAreQuotedAndNeverRunAsFormulas)
{
    // Every field comes out quoted, with its separator kept and lines ended by \r\n; the blank
    // last line of the third case gives no row. A field starting with =, +, - or @ gets an
    // apostrophe in front, so =1+2 becomes "'=1+2". One starting with a space or already with an
    // apostrophe gets none.
    struct Case {
        const char* text;
        const char* csv;
    } const cases[] = {
        {"a;b\n", "\"a\";\"b\"\r\n"},
        {"=1+2,+3,-4,@SUM(A1)\n", "\"'=1+2\",\"'+3\",\"'-4\",\"'@SUM(A1)\"\r\n"},
        {"\"x \"\"y\"\"\";\" =z\"\n\n", "\"x \"\"y\"\"\";\" =z\"\r\n"},
        {"\"=already\"\t'=kept\n", "\"'=already\"\t\"'=kept\"\r\n"},
        {"один\nдва\n", "\"один\"\r\n\"два\"\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeCsv(c.text), std::string("\xEF\xBB\xBF") + c.csv) << c.text;
    // substr(3) takes off the byte order mark, so the second pass reads the first one's rows:
    // "'=1";"a""b". Its apostrophe and doubled quotes must not be doubled again.
    EXPECT_EQ(SafeCsv(SafeCsv("=1;\"a\"\"b\"\n").substr(3)), SafeCsv("=1;\"a\"\"b\"\n")) << "twice is once";
}

TEST_F(ReportMakerTest, ExportsChooseRtfOrCsvOnTheirPages)
{
    FillResults(10000, "=1+1");
    const std::optional<TReport> table = maker_.MakeResultsTable();
    ASSERT_TRUE(table);
    const TReport protocol = maker_.MakeProtocol(resultKey_);

    // The protocol is written as RTF even under a .csv name; for the table the extension decides,
    // in any letter case as the .RTF below shows.
    maker_.Export(protocol, Work() / "protocol.csv");
    const std::string protocolRtf = ReadAll(Work() / "protocol.csv");
    EXPECT_THAT(protocolRtf, HasSubstr("{\\rtf1"));
    // RTF measures paper in twips, 1440 to the inch. The protocol stands upright, and the table
    // swaps the two numbers and adds the landscape mark. Font sizes are in half points: \fs24 is
    // 12 points and \fs16 is 8.
    EXPECT_THAT(protocolRtf, HasSubstr("\\paperw11907\\paperh16840"));
    EXPECT_THAT(protocolRtf, Not(HasSubstr("\\lndscpsxn")));
    EXPECT_THAT(protocolRtf, HasSubstr("\\fs24"));

    maker_.Export(*table, Work() / "table.RTF");
    const std::string tableRtf = ReadAll(Work() / "table.RTF");
    EXPECT_THAT(tableRtf, HasSubstr("\\paperw16840\\paperh11907"));
    EXPECT_THAT(tableRtf, HasSubstr("\\lndscpsxn"));
    EXPECT_THAT(tableRtf, HasSubstr("\\fs16")) << "the table's own font";
    // The control word that starts a row, \trowd, does not contain "\row", so each row is counted
    // once, at its end.
    EXPECT_EQ(Count(tableRtf, "\\row"), 10001u) << "a header row and a row per result";

    for (const char* name : {"table.csv", "table.txt"}) {
        maker_.Export(*table, Work() / name);
        const std::string csv = ReadAll(Work() / name);
        // Asserted, because the header check below skips exactly these three bytes before
        // comparing.
        ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF") << name;
        EXPECT_EQ(Count(csv, "\r\n"), 10001u) << name;
        EXPECT_EQ(csv.substr(3, csv.find("\r\n") - 3),
                  "\"Дата/Время\";\"Пользователь\";\"Группа\";\"Тест\";\"Пройдено вопросов\";\"Пройдено секций\";"
                  "\"Затрачено времени\";\"Набрано баллов\";\"Оценка\"") << name;
        // The marked last result shows the formula guard at work in an export: its =1+1 stands in
        // the last column with an apostrophe before it.
        EXPECT_THAT(csv, HasSubstr("\"Андреева Анна Отчество anna\";\"по умолчанию\";\"Столицы\";\"2 из 2\";"
                                   "\"1 из 1\";\"00:00:00\";\"1 из 3 (33%)\";\"'=1+1\"\r\n")) << name;
    }

}

// A school's table of a few pages and a protocol, as LibreOffice prints them.
TEST_F(ReportMakerTest, TheExportsOpenInLibreOffice)
{
    FillResults(40);
    const std::optional<TReport> table = maker_.MakeResultsTable();
    ASSERT_TRUE(table);
    maker_.Export(*table, Work() / "table.rtf");
    maker_.Export(maker_.MakeProtocol(resultKey_), Work() / "protocol.rtf");
    const fs::path shots = ZELMORA_REPORT_SHOTS_DIR;
    fs::create_directories(shots);
    for (const char* name : {"table", "protocol"}) {
        const std::optional<fs::path> pdf = print::testing::ConvertToPdf(Work() / (name + std::string(".rtf")), Work());
        ASSERT_TRUE(pdf) << "LibreOffice opens the " << name;
        // Draws the first page alone, at 60 dots per inch. The paths are quoted because the
        // command goes through a shell. The test checks that the tool succeeded; the picture
        // itself is not compared.
        const std::string command = "pdftoppm -png -r 60 -f 1 -l 1 " + print::testing::Quoted(*pdf) + " " +
                                    print::testing::Quoted(shots / (name + std::string("-rtf")));
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
    }
}

TEST_F(ReportMakerTest, AnExportStartsFromItsOwnFontWhateverWasExportedBefore)
{
    // A sheet that leaves its texts in the exporter's base font shows which font a kind starts from.
    WriteStyle("rtf-export.xsl", testing::kPlainRtfStyle);
    FillResults(3);
    const std::optional<TReport> table = maker_.MakeResultsTable();
    ASSERT_TRUE(table);
    // The protocol goes first on purpose: if its 12-point font stayed in the maker, the table
    // exported next would show \fs24. The table was made before this, so its font has to be set by
    // the export and not by the making.
    maker_.Export(maker_.MakeProtocol(resultKey_), Work() / "protocol.rtf");
    EXPECT_THAT(ReadAll(Work() / "protocol.rtf"), HasSubstr("\\fs24"));
    maker_.Export(*table, Work() / "table.rtf");
    const std::string tableRtf = ReadAll(Work() / "table.rtf");
    EXPECT_THAT(tableRtf, HasSubstr("\\fs16")) << "the table's own font";
    EXPECT_THAT(tableRtf, Not(HasSubstr("\\fs24"))) << "not the protocol's";
}

}  // namespace
}  // namespace zelmora::console
