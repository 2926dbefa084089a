#include "console/reports/tests/ReportsFixture.h"

#include <fstream>

namespace zelmora::console::testing {

namespace fs = std::filesystem;

// The table draws each result with its user, test and mark, and says so; the protocol draws every
// question with the values given and the right ones.
const char* const kPageStyle = R"xsl(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8"/>
<xsl:param name="restitle"/>
<xsl:param name="reptitle"/>
<xsl:template match="/result-list | /results-list">
<html><head><title><xsl:value-of select="$restitle"/></title>
<style>td { border: 1px solid black; padding: 2px 6px; }</style></head>
<body><h1><xsl:value-of select="$restitle"/></h1><table>
<xsl:for-each select="result"><xsl:message>progress-inc</xsl:message>
<tr><td><xsl:value-of select="position()"/></td><td><xsl:value-of select="user/last-name"/></td>
<td><xsl:value-of select="test"/></td><td class="mark"><xsl:value-of select="summary/mark"/></td></tr>
</xsl:for-each></table></body></html>
</xsl:template>
<xsl:template match="/test-report">
<html><head><title><xsl:value-of select="$reptitle"/></title></head>
<body><h1><xsl:value-of select="$reptitle"/></h1><p class="who"><xsl:value-of select="user/last-name"/></p>
<xsl:for-each select="//question-out">
<div class="question"><h2>Вопрос <xsl:value-of select="@number"/></h2><div><xsl:copy-of select=".//q-text/node()"/></div>
<ul><xsl:for-each select=".//answ-output">
<li><xsl:value-of select="ancestor::item[1]/answ-text"/>: ответ «<xsl:value-of select="."/>», верно «<xsl:value-of select="@right"/>»</li>
</xsl:for-each></ul></div>
</xsl:for-each></body></html>
</xsl:template>
</xsl:stylesheet>
)xsl";

const char* const kRtfStyle = R"xsl(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xpd="urn:print">
<xsl:output method="xml" encoding="UTF-8"/>
<xsl:template match="/">
<xpd:body><xpd:par align="center"><xpd:font size="16" style="b">Отчёт</xpd:font></xpd:par>
<xsl:for-each select="//result | //question-out">
<xpd:par><xsl:value-of select="concat(user/last-name, ' ', test, ' ', summary/mark)"/>
<xsl:for-each select=".//answ-output"><xsl:value-of select="concat(' ', ancestor::item[1]/answ-text, '=', .)"/></xsl:for-each></xpd:par>
</xsl:for-each></xpd:body>
</xsl:template>
</xsl:stylesheet>
)xsl";

// Unquoted on purpose: the exporter quotes and disarms every field whatever the sheet wrote.
const char* const kCsvStyle = R"xsl(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:xpd="urn:print">
<xsl:output method="xml" encoding="UTF-8"/>
<xsl:template match="/">
<xpd:body><xpd:par>Пользователь;Тест;Оценка</xpd:par>
<xsl:for-each select="//result">
<xpd:par><xsl:value-of select="user/last-name"/>;<xsl:value-of select="test"/>;<xsl:value-of select="summary/mark"/></xpd:par>
</xsl:for-each></xpd:body>
</xsl:template>
</xsl:stylesheet>
)xsl";

ReportsFixture::ReportsFixture() : module_(TDataPaths::InProgramFolder(Programs()))
{
    Data();
    module_.Connect();
    StartServer();
    fs::create_directories(Styles());
    fs::create_directories(Work());
    WriteStyle("default.xsl", kPageStyle);
    WriteStyle("rtf-export.xsl", kRtfStyle);
    WriteStyle("csv-export.xsl", kCsvStyle);
    settings_ = std::make_unique<TAppSettins>(folder_.Path() / "ini", folder_.Path() / "displ");

    Sql() << "UPDATE Users SET LASTNAME='Андреева', FIRSTNAME='Анна' WHERE USER_ID=" + std::to_string(userId_);
    testId_ = AddStoredTest(Test("Столицы").Folder("capitals"));
    zelmora::testing::Browser browser = NewBrowser();
    LogIn(browser, "anna");
    browser.Get("/runtest?id=" + std::to_string(testId_));
    FinishRun(browser, userId_);
    Sql() << "SELECT MAX(REP_ID) FROM Reports", soci::into(resultKey_);
}

void ReportsFixture::FillResults(int count, const std::string& lastMark)
{
    std::string columns;
    soci::rowset<std::string> names = (Sql().prepare << "SELECT name FROM pragma_table_info('Reports')");
    for (const std::string& name : names) {
        if (name != "REP_ID")
            columns += (columns.empty() ? "" : ",") + name;
    }
    std::string copied = columns;
    const std::size_t at = copied.find("BEGDATE");
    copied.replace(at, 7, "datetime(BEGDATE, '+' || n.i || ' minutes')");
    Sql() << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                 std::to_string(count - 1) + ") INSERT INTO Reports (" + columns + ") SELECT " + copied +
                 " FROM Reports, n WHERE REP_ID=" + std::to_string(resultKey_);
    Sql() << "UPDATE Reports SET MARK=:m WHERE REP_ID=(SELECT MAX(REP_ID) FROM Reports)", soci::use(lastMark, "m");
}

void ReportsFixture::WriteStyle(const std::string& name, const std::string& text)
{
    std::ofstream(Styles() / name, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace zelmora::console::testing
