/*
 * Prepares real data for report tests: the constructor starts the server, installs the style
 * sheets, then logs in as a user over HTTP and finishes one test run. The key of that run's row is
 * read last and kept in resultKey_. FillResults copies that row and ReportFile looks up its file,
 * so both depend on the run having been recorded.
 */
#include "console/reports/tests/ReportsFixture.h"

#include <fstream>

namespace zelmora::console::testing {

namespace fs = std::filesystem;

const char* const kPlainRtfStyle = R"xsl(<?xml version="1.0" encoding="UTF-8"?>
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

ReportsFixture::ReportsFixture() : module_(TDataPaths::InProgramFolder(Programs()))
{
    Data();
    module_.Connect();
    StartServer();
    fs::create_directories(Styles());
    fs::create_directories(Work());
    for (const char* name : {"default.xsl", "rtf-export.xsl", "csv-export.xsl", "report-common.xsl"})
        fs::copy_file(fs::path(ZELMORA_ADMIN_STYLES) / name, Styles() / name);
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
    // The column list comes from the table itself, so copies carry every field. REP_ID is left out
    // so that each copy gets its own key.
    std::string columns;
    soci::rowset<std::string> names = (Sql().prepare << "SELECT name FROM pragma_table_info('Reports')");
    for (const std::string& name : names) {
        if (name != "REP_ID")
            columns += (columns.empty() ? "" : ",") + name;
    }
    std::string copied = columns;
    // Only the selected expression changes, not the target column: copy i starts i minutes after
    // the recorded run.
    const std::size_t at = copied.find("BEGDATE");
    copied.replace(at, 7, "datetime(BEGDATE, '+' || n.i || ' minutes')");
    // The recorded row counts towards the total, so 5 gives i = 1 to 4. The recursion yields i = 1
    // before testing its limit, so count must be at least 2.
    Sql() << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                 std::to_string(count - 1) + ") INSERT INTO Reports (" + columns + ") SELECT " + copied +
                 " FROM Reports, n WHERE REP_ID=" + std::to_string(resultKey_);
    Sql() << "UPDATE Reports SET MARK=:m WHERE REP_ID=(SELECT MAX(REP_ID) FROM Reports)", soci::use(lastMark, "m");
}

void ReportsFixture::WriteStyle(const std::string& name, const std::string& text)
{
    // Truncation lets a test replace an installed sheet. The temporary stream closes at the end of
    // the statement, so the file is complete on return.
    std::ofstream(Styles() / name, std::ios::binary | std::ios::trunc) << text;
}

fs::path ReportsFixture::ReportFile()
{
    std::string file;
    Sql() << "SELECT REPFILE FROM Reports WHERE REP_ID=" + std::to_string(resultKey_), soci::into(file);
    return Programs() / "data" / "Reports" / file;
}

}  // namespace zelmora::console::testing
