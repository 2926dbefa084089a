/*
 * Checks that a results page drawn in blocks on several threads equals, byte for byte, the page of
 * a single transform. Whole makes that reference page from the same list, sheet and parameters,
 * and the comparing tests hold DrawResultsTable to it. Results computes its entries from their
 * index alone, so every run sees the same data. The last test uses the step callback to stop the
 * work instead of comparing pages.
 */
#include "console/reports/ResultsTablePage.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zelmora::console {
namespace {

namespace fs = std::filesystem;

// A sheet drawing one row per result, with `head` before the rows and `row` inside each of them.
std::string Sheet(const std::string& head, const std::string& row, const std::string& message = "progress-inc")
{
    // The message comes before the row's tr, not inside it. Cases built here therefore differ from
    // a plain sheet only in the head, the extra cells or the message text.
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:output method=\"html\" encoding=\"utf-8\"/>"
           "<xsl:template match=\"/*\"><html><head><title>T</title></head><body>" +
           head + "<table><tbody><xsl:apply-templates select=\"result\"/></tbody></table></body></html></xsl:template>"
                  "<xsl:template match=\"result\"><xsl:message>" +
           message + "</xsl:message><tr><td><xsl:value-of select=\"test\"/></td>" + row +
           "</tr></xsl:template></xsl:stylesheet>";
}

class ResultsTablePageTest : public ::testing::Test {
protected:
    // Results of three users, one of them gone, with names that need escaping.
    static TResultList Results(int count)
    {
        TResultList list{"results-list", {}};
        for (int i = 0; i < count; ++i) {
            TResultEntry entry;
            // Users, tests and marks repeat with periods 3, 4 and 5, so their combinations vary
            // along the list. Entry 5 has user 2, test 11 and an empty mark.
            entry.Result.UserId = i % 3;
            entry.Result.TestId = 10 + i % 4;
            entry.Result.TestName = "Тест <" + std::to_string(i % 4) + "> & \"все\"";
            TSummaryRec& summary = entry.Result.Summary;
            // The remainders keep each part in range, and a day of at most 28 exists in every
            // month. Entry 13 begins on 14 February at 13:13:31.
            summary.BeginDate = LocalDateTime{2007, 1 + i % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60};
            summary.QuestCount = 10;
            summary.QuestAnswered = i % 11;
            summary.SectCount = 2;
            summary.SectAnswered = i % 3;
            summary.PassTime = std::chrono::seconds(60 * i + 5);
            summary.TotalTime = std::chrono::seconds(i % 2 == 0 ? 3600 : 0);
            summary.MaxRating = 20;
            summary.Rating = i % 21;
            // Rating runs from 0 to 20 out of 20, so five times it is the exact percentage: 13
            // gives 65.
            summary.Percent = summary.Rating * 5;
            // The index in the mark makes text order differ from list order, since 11 sorts before
            // 2. The sorted-rows case needs that difference to mean anything.
            summary.Mark = i % 5 == 0 ? "" : "отлично" + std::to_string(i);
            // Entries 2, 5, 8 and so on keep no user names, and user 0 has an empty patronymic.
            if (i % 3 != 2)
                entry.User = std::make_shared<const TUserNames>(
                    TUserNames{"Имя" + std::to_string(i % 3), "Фамилия", i % 3 == 0 ? "" : "Отчество", "9А"});
            list.Entries.push_back(std::move(entry));
        }
        return list;
    }

    std::string Whole(const TResultList& list, const fs::path& sheet, const xml::XslParams& params = {})
    {
        const xml::DocPtr doc = TResultsXml::ListDocument(list);
        return ApplyPageStyle(doc.get(), sheet, params, folder_.Path());
    }

    zelmora::testing::TempFolder folder_;
};

// The page joined from blocks is the page of one run, byte for byte, whatever the blocks and threads,
// with the console's own sheet and every column option.
TEST_F(ResultsTablePageTest, TheInstalledSheetDrawsTheSamePageInBlocks)
{
    const fs::path sheet = fs::path(ZELMORA_ADMIN_STYLES) / "default.xsl";
    // The title and font name hold angle brackets and quotes, so parameters must survive escaping
    // the same way in both paths.
    const xml::XslParams optionSets[] = {
        {},
        {{"res-user", "0"}, {"res-mark", "1"}, {"marksymbols", "3"}, {"restitle", "Итоги <9А>"}},
        {{"res-begin-date", "0"}, {"res-time-info", "0"}, {"tabtext_font_name", "Times \"New\""}},
    };
    // 23 is not a multiple of 2, 5 or 7, so those block sizes all end in a short block: blocks of
    // 5 leave 3 results.
    const TResultList list = Results(23);
    for (const xml::XslParams& params : optionSets) {
        const std::string whole = Whole(list, sheet, params);
        for (const TTableBlocks blocks : {TTableBlocks{1, 1}, TTableBlocks{2, 3}, TTableBlocks{5, 2}, TTableBlocks{7, 0}}) {
            int messages = 0;
            // The callback always returns true, so it counts steps without stopping. The counter
            // is a plain int, which relies on steps being reported one at a time.
            const std::string page = DrawResultsTable(list, sheet, params, folder_.Path(), [&] { return ++messages > 0; },
                                                      blocks);
            EXPECT_EQ(page, whole) << blocks.Size << " per block on " << blocks.Threads << " threads";
            EXPECT_EQ(messages, 23) << "one step per result";
        }
    }
    // With one result per block and two threads, these counts cover an empty list, fewer blocks
    // than threads, as many, and more. The empty callback shows that progress reporting is
    // optional.
    for (const int count : {0, 1, 2, 3}) {
        const TResultList small = Results(count);
        EXPECT_EQ(DrawResultsTable(small, sheet, {}, folder_.Path(), {}, {1, 2}), Whole(small, sheet)) << count;
    }
}

// Sheets whose rows cannot be cut apart, or depend on other results, still give the page of one run.
TEST_F(ResultsTablePageTest, ASheetThatDrawsOtherwiseRunsOverTheWholeList)
{
    // Cut into blocks of 3, the fourth row would be numbered 1 again, the head would count 3
    // instead of 17, and the first row of a block would find no preceding result. Sorting would
    // likewise order rows only within their block.
    struct Case {
        const char* what;
        std::string sheet;
    } const cases[] = {
        {"numbered rows", Sheet("", "<td><xsl:value-of select=\"position()\"/></td>")},
        {"a count in the head", Sheet("<p><xsl:value-of select=\"count(result)\"/></p>", "")},
        {"a row that looks back", Sheet("", "<td><xsl:value-of select=\"preceding-sibling::result[1]/test/@id\"/></td>")},
        {"no progress messages", Sheet("", "", "другое")},
        {"the message inside the row",
         "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:output method=\"html\"/><xsl:template match=\"/*\"><html><body><table>"
         "<xsl:for-each select=\"result\"><tr><xsl:message>progress-inc</xsl:message><td>"
         "<xsl:value-of select=\"test\"/></td></tr></xsl:for-each></table></body></html></xsl:template>"
         "</xsl:stylesheet>"},
        {"sorted rows",
         "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:output method=\"html\"/><xsl:template match=\"/*\"><html><body><table>"
         "<xsl:apply-templates select=\"result\"><xsl:sort select=\"summary/mark\"/></xsl:apply-templates>"
         "</table></body></html></xsl:template><xsl:template match=\"result\"><xsl:message>progress-inc"
         "</xsl:message><tr><td><xsl:value-of select=\"summary/mark\"/></td></tr></xsl:template></xsl:stylesheet>"},
    };
    const TResultList list = Results(17);
    for (const Case& c : cases) {
        // Each case overwrites the same file, so a sheet remembered by path from an earlier case
        // would give the wrong page.
        const fs::path sheet = folder_.Write("sheet.xsl", c.sheet);
        EXPECT_EQ(DrawResultsTable(list, sheet, {}, folder_.Path(), {}, {3, 2}), Whole(list, sheet)) << c.what;
    }
}

// A stop asked at a step ends the work there, as a failed transform.
TEST_F(ResultsTablePageTest, AStopEndsTheWorkAtItsStep)
{
    const fs::path sheet = fs::path(ZELMORA_ADMIN_STYLES) / "default.xsl";
    const TResultList list = Results(40);
    // With blocks of 4, these are the first step, the last of the first block, the first of the
    // second block and the last of all.
    for (const int stopAt : {1, 4, 5, 40}) {
        int messages = 0;
        try {
            // The callback returns false at step stopAt: for 4 it allows steps 1 to 3 and refuses
            // the fourth.
            DrawResultsTable(list, sheet, {}, folder_.Path(), [&] { return ++messages < stopAt; }, {4, 3});
            ADD_FAILURE() << "no stop at " << stopAt;
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), kCannotApplyStyle);
        }
        // Equality also shows that no thread reports another step once one has been refused.
        EXPECT_EQ(messages, stopAt);
    }
}

}  // namespace
}  // namespace zelmora::console
