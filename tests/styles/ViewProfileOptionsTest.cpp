// The view profile's options as the server passes them: each one switches its part of the run, end or
// report page, and a parameter the server leaves out behaves as the profile's default.

#include "tests/styles/SamplePages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelmora::testing {
namespace {

using ::testing::ElementsAre;

// One row of the table: a parameter, the sample page it affects, and what must appear there. A new
// option needs only a new row, and both option tests then use it.
struct OptionCase {
    const char* key;
    const char* sample;
    const char* shows;  // XPath of what the option switches on
    int count;          // how many of it the sample shows when the option is on
    // What the page must do when the parameter is not passed at all.
    bool onByDefault;
};

// Many of the expressions include the figure itself, such as 'Баллы 4 из 20', so a count of 1
// proves both that the part is shown and that its value is right. Changing the numbers in a sample
// therefore means changing its rows here. Options that act on repeated parts carry larger counts,
// such as 5 result markers in the report.
const OptionCase kOptions[] = {
    {"run-section-name", "test-step", "//h2[@class='section-title' and .='Европа']", 1, false},
    {"run-question-info", "test-step", "//*[@role='progressbar' and @aria-valuenow='2' and @aria-valuemax='10']", 1,
     true},
    {"run-section-info", "test-step", "//p[contains(@class, 'run-sections') and normalize-space() = 'Разделы 0 из 2']",
     1, false},
    {"run-rating-info", "test-step", "//p[contains(@class, 'run-rating') and normalize-space() = 'Баллы 4 из 20']", 1,
     true},
    {"run-time-left", "test-step", "//*[@id='countdown' and not(@hidden)]", 1, true},

    {"end-question-info", "test-stop-end", "//div[contains(@class, 'stat-questions')][normalize-space(dd) = '10 из 10']",
     1, true},
    {"end-section-info", "test-stop-end", "//div[contains(@class, 'stat-sections')][normalize-space(dd) = '2 из 2']", 1,
     false},
    {"end-rating-info", "test-stop-end",
     "//div[contains(@class, 'stat-rating')][normalize-space(dd) = '16 из 20 80 %']", 1, true},
    {"end-time-info", "test-stop-end", "//div[contains(@class, 'stat-time')][normalize-space(dd) = '21 мин 47 с']", 1,
     true},
    {"end-mark", "test-stop-end", "//div[contains(@class, 'stat-mark')]", 1, true},

    {"rep-question-info", "report", "//main/dl/div[contains(@class, 'stat-questions')][normalize-space(dd) = '5 из 5']",
     1, true},
    {"rep-section-info", "report", "//main/dl/div[contains(@class, 'stat-sections')][normalize-space(dd) = '2 из 2']",
     1, false},
    {"rep-rating-info", "report", "//main/dl/div[contains(@class, 'stat-rating')][normalize-space(dd) = '7 из 12 58 %']",
     1, true},
    {"rep-time-info", "report",
     "//main/dl/div[contains(@class, 'stat-time')][normalize-space(dd) = '21 мин 47 с лимит 30 мин']", 1, true},
    {"rep-mark", "report", "//main/dl/div[contains(@class, 'stat-mark')][normalize-space(dd) = 'удовлетворительно']",
     1, true},
    {"rep-insect-question-info", "report", "//section//header//div[contains(@class, 'stat-questions')]", 2, false},
    {"rep-insect-rating-info", "report", "//section//header//div[contains(@class, 'stat-rating')]", 2, false},
    {"rep-insect-mark", "report", "//section//header//div[contains(@class, 'stat-mark')]", 2, false},
    {"rep-user-answer", "report",
     "//span[contains(@class, 'given-tag')] | //div[@class='given'] | //span[@class='given']", 8, true},
    {"rep-right-answer", "report",
     "//span[contains(@class, 'right-tag')] | //div[@class='right'] | //span[@class='right']", 8, true},
    {"question-right-marker", "report", "//p[contains(@class, 'result-marker')]", 5, true},
};

TEST(ViewProfileOptions, EachOptionSwitchesItsPartAndDefaultsWhenMissing)
{
    for (const auto& option : kOptions) {
        SCOPED_TRACE(option.key);
        // Three renders per option: parameter absent, "1" and "0". For run-section-name, which is
        // off by default, the counts must be 0, 1, 0; for run-question-info, which is on by
        // default, 1, 1, 0. Without the first render, a wrong default in the style sheet would go
        // unnoticed.
        EXPECT_EQ(RenderSample(option.sample).Count(option.shows), option.onByDefault ? option.count : 0);
        EXPECT_EQ(RenderSample(option.sample, {{option.key, "1"}}).Count(option.shows), option.count);
        EXPECT_EQ(RenderSample(option.sample, {{option.key, "0"}}).Count(option.shows), 0);
    }
}

TEST(ViewProfileOptions, OptionsOfOneGroupLeaveTheOtherPagesAlone)
{
    // Holds the keys of all groups at once, so each page also receives the options meant for the
    // others and must ignore them.
    StyleRenderer::Params allOn;
    for (const auto& option : kOptions)
        allOn.emplace_back(option.key, "1");
    // The run page carries the run's figures only: nothing of the end or report groups, and never
    // the points of a single question.
    const HtmlPage run = RenderSample("test-step", allOn);
    EXPECT_EQ(run.Count("//dl | //*[contains(@class, 'result-marker')]"), 0);
    // XPath's contains() is case-sensitive, so both spellings of the first letter are searched
    // for. The search is limited to article, because the run's own rating line legitimately
    // contains the word.
    EXPECT_EQ(run.Count("//article//*[contains(., 'балл') or contains(., 'Балл')]"), 0);
    // The end page of a run shows no answers.
    const HtmlPage end = RenderSample("test-stop-end", allOn);
    EXPECT_EQ(end.Count("//*[contains(@class, 'report-answer') or @id='countdown']"), 0);
}

struct CountdownCase {
    const char* sample;
    // Empty means that no parameter is passed, so the countdown shows by default.
    StyleRenderer::Params params;
    const char* shown;  // the clock as first drawn; empty: no countdown at all
    const char* state;  // class of the countdown
    // False both for a countdown that is present but hidden and for a page that has none; the
    // shown text tells the two apart.
    bool visible;
};

TEST(ViewProfileOptions, CountsDownOnlyWhileATimedRunGoesOn)
{
    // The samples cover each look of the clock: plain at 25:50 and 49:55, "warn" at 04:12, and
    // "warn danger" at 00:40. The last two rows are pages with no countdown.
    const CountdownCase cases[] = {
        {"test-step", {}, "25:50", "countdown", true},
        {"test-free", {}, "49:55", "countdown", true},
        {"test-list", {}, "04:12", "countdown warn", true},
        {"test-message", {}, "00:40", "countdown warn danger", true},
        // Hidden on request, the countdown still asks for the end page when the time is up.
        {"test-step", {{"run-time-left", "0"}}, "25:50", "countdown", false},
        {"test-box", {}, "", "", false},
        {"test-stop-timeout", {}, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const HtmlPage page = RenderSample(c.sample, c.params);
        // An empty clock text marks a page without a countdown. On such a page the string queries
        // below also return "", so the same lines serve both kinds of row.
        const bool timed = *c.shown != '\0';
        // Depends on the countdown's presence and not on its visibility: with run-time-left at "0"
        // the script and the timer element must both still be there, and only the last check drops
        // to 0.
        EXPECT_EQ(page.Count("//script"), timed ? 1 : 0);
        EXPECT_EQ(page.Count("//*[@id='countdown' and @role='timer']"), timed ? 1 : 0);
        EXPECT_EQ(page.String("//*[@id='countdown']//*[@class='countdown-value']"), c.shown);
        // The whole attribute is compared, so an extra class or a different order fails, and
        // "countdown warn" does not pass for "countdown warn danger".
        EXPECT_EQ(page.String("//*[@id='countdown']/@class"), c.state);
        EXPECT_EQ(page.Count("//*[@id='countdown' and not(@hidden)]"), c.visible ? 1 : 0);
    }
}

TEST(ViewProfileOptions, CountdownStartsFromTheSecondsLeft)
{
    // The times agree with each other: 2:00:00 in total less 0:54:59 passed leaves 1:05:01. A
    // clock started from the total or from the time passed would show a different number.
    const char* page = R"(<tc-out><test-page test-mode="stepmsg"><test id="1">T</test><summary>
        <questions><count>1</count><answered>0</answered></questions>
        <test-time><total><hour>02</hour><min>00</min><sec>00</sec></total>
        <pass><hour>00</hour><min>54</min><sec>59</sec></pass>
        <left><hour>01</hour><min>05</min><sec>01</sec></left></test-time>
        <rating><max>1</max><current>0</current><in-percent>0</in-percent></rating></summary>
        <message-out>M</message-out></test-page></tc-out>)";
    const HtmlPage html = RenderPageXml(page);
    // 1 hour, 5 minutes and 1 second are 3600 + 300 + 1 = 3901 seconds.
    EXPECT_EQ(html.String("//*[@id='countdown']/@data-left"), "3901");
    // From an hour upwards the clock gains an hour part without a leading zero, while minutes and
    // seconds keep two digits; the shorter times in the table above have no hour part.
    EXPECT_EQ(html.String("//*[@class='countdown-value']"), "1:05:01");
}

TEST(ViewProfileOptions, ReportMarksChoicesAndSpellsOutRightValues)
{
    const HtmlPage report = RenderSample("report");
    // The list is in document order, one marker per question, and its five entries match the count
    // that the options table expects for question-right-marker.
    EXPECT_THAT(report.Strings("//p[contains(@class, 'result-marker')]/@class"),
                ElementsAre("result-marker right", "result-marker wrong", "result-marker partial",
                            "result-marker right", "result-marker partial"));
    // The three choices cover the cases that matter: chosen and right, right but not chosen, and
    // chosen but wrong. The missed one has no "chosen" class, yet is still marked right.
    EXPECT_THAT(report.Strings("//article[.//h3[.='Вопрос 2']]//li/@class"),
                ElementsAre("report-answer choice chosen right", "report-answer choice right",
                            "report-answer choice chosen wrong"));
    // Right values set apart in their own block; a numeric answer is spelled out as a range with
    // decimal commas, "от 2,9 до 3,1".
    EXPECT_THAT(report.Strings("//div[@class='right']/dd"), ElementsAre("от 2,9 до 3,1", "Напряжение", "Сила тока"));
    // Right values given within a line, each introduced by a label, beside the answers that were
    // typed.
    EXPECT_THAT(report.Strings("//span[@class='right']"),
                ElementsAre("верный ответ: …токио", "верный ответ: ханой"));
    EXPECT_THAT(report.Strings("//span[@class='given']"), ElementsAre("Токио", "Сайгон"));

    // Without right answers nothing is marked wrong either.
    const HtmlPage plain = RenderSample("report", {{"rep-right-answer", "0"}});
    // The same three choices as above, with "right" and "wrong" gone and "chosen" kept, so the
    // report still shows what was picked.
    EXPECT_THAT(plain.Strings("//article[.//h3[.='Вопрос 2']]//li/@class"),
                ElementsAre("report-answer choice chosen", "report-answer choice", "report-answer choice chosen"));
}

}  // namespace
}  // namespace zelmora::testing
