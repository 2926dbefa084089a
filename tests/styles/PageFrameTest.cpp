// What every page of the default style must be: a complete, accessible HTML page in Russian that
// needs nothing from the network and never lets data from the page XML become markup.

#include "platform/FileNames.h"
#include "tests/styles/SamplePages.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace zelmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// GoogleTest allows only letters, digits and underscores in the names of parameterized tests, so
// "test-stop-end" becomes "test_stop_end".
std::string CaseName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// The parameter is a sample's name without ".xml". The list comes from the fixture directory, so a
// sample added there goes through each of these tests.
class EverySample : public ::testing::TestWithParam<std::string> {};

TEST_P(EverySample, IsACompleteRussianPage)
{
    // Rendered directly and not through RenderSample, because the doctype check needs the raw HTML
    // string. The message check that RenderSample would do is therefore repeated on the next line.
    const std::string html = DefaultStyle().RenderFile(FixturePath("pages/" + GetParam() + ".xml"));
    EXPECT_THAT(DefaultStyle().Messages(), IsEmpty());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: even a blank before the doctype fails it.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);

    const HtmlPage page(html);
    EXPECT_EQ(page.String("/html/@lang"), "ru");
    EXPECT_EQ(page.String("//meta[@http-equiv='Content-Type']/@content"), "text/html; charset=UTF-8");
    EXPECT_EQ(page.String("//meta[@name='viewport']/@content"), "width=device-width, initial-scale=1");
    EXPECT_THAT(page.String("normalize-space(//title)"), ::testing::EndsWith("· Zelmora"));
    // ElementsAre compares the whole list, so a second style sheet link fails as surely as a
    // missing one.
    EXPECT_THAT(page.Strings("//link[@rel='stylesheet']/@href"), ElementsAre("/style/default-style.css"));
    EXPECT_EQ(page.Count("//main[@id='content']"), 1);
    EXPECT_EQ(page.Count("//h1"), 1);
}

TEST_P(EverySample, LoadsNothingRemoteAndRunsOnlyTheCountdown)
{
    const HtmlPage page = RenderSample(GetParam());
    // Pictures of the test come from the server (/cache/...), the style's own files from /style/.
    EXPECT_THAT(page.Strings("//@src[contains(., '://') or starts-with(., '//')] | "
                             "//@href[contains(., '://') or starts-with(., '//')]"),
                IsEmpty());
    // Covers script files and inline event handlers such as onclick; inline script elements are
    // checked separately below.
    EXPECT_EQ(page.Count("//script[@src] | //@*[starts-with(name(), 'on')]"), 0);
    // A page without a script passes this loop untouched. Where there is one, it must hold the
    // countdown's redirect, and the limit after the loop allows no second script.
    for (const auto& script : page.Strings("//script"))
        EXPECT_THAT(script, ::testing::HasSubstr("location.replace('/testview')"));
    EXPECT_LE(page.Count("//script"), 1);
}

TEST_P(EverySample, NamesEveryControlAndTiesEveryLabel)
{
    const HtmlPage page = RenderSample(GetParam());
    // A hidden field (the session's token) is no control the examinee sees.
    EXPECT_THAT(page.Strings("//*[(self::input and not(@type = 'hidden')) or self::select or self::textarea]"
                             "[not(@aria-label) and not(ancestor::label) and not(@id = //label/@for)]/@name"),
                IsEmpty());
    // The opposite direction of the check above: a label with a "for" must point at an id that
    // exists on the page.
    EXPECT_THAT(page.Strings("//label[@for and not(@for = //*/@id)]/@for"), IsEmpty());

    const auto ids = page.Strings("//@id");
    // A set drops duplicates, so the sizes agree only when each id is unique: a, b, a would give 2
    // against 3.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "ids repeat";
    // Every button says what it does.
    EXPECT_THAT(page.Strings("//button[normalize-space() = '']/@name"), IsEmpty());
}

// The sample names are read while tests are being registered, before any test body runs. Two names
// that differ only in '-' and '_' would clash after CaseName.
INSTANTIATE_TEST_SUITE_P(DefaultStyle, EverySample, ::testing::ValuesIn(SampleNames()), CaseName);

TEST(DefaultStyle, StyleFilesNeedNothingFromTheNetwork)
{
    const auto css = ReadFileBytes(std::filesystem::path(ZELMORA_SOURCE_DIR) /
                                   "data/Programs/XSLStyles/server/default/default-style.css");
    // These are plain substring searches over the file, so a comment or a relative url() fails
    // them too.
    EXPECT_EQ(css.find("://"), std::string::npos);
    EXPECT_EQ(css.find("@import"), std::string::npos);
    EXPECT_EQ(css.find("url("), std::string::npos);
}

// Text from the database, the test, the report file or the request may hold markup characters;
// the page shows them as text.
struct HostileText {
    const char* sample;
    // Evaluated through string(), so where it selects several nodes only the first one is
    // compared.
    const char* xpath;
    const char* shown;
};

TEST(DefaultStyle, ShowsMarkupInDataAsText)
{
    // The expected texts hold raw characters because the HTML parser has already decoded the
    // entities: "&lt;b&gt;" in the page reads back as "<b>". Had the data been written as markup,
    // the parser would have made an element of it and the tag would be missing from the string.
    const HostileText cases[] = {
        {"main", "normalize-space(//li[3]//h2)", "<script>alert(1)</script> Охрана труда & пожарная безопасность"},
        {"results", "normalize-space(//tbody/tr[2]/th)",
         "<script>alert(1)</script> Охрана труда & пожарная безопасность"},
        {"report", "normalize-space((//div[@class='given']/dd)[last()])", "<script>alert(1)</script> & ток"},
        {"register", "//input[@name='FIRSTNAME']/@value", "<b>Анна</b>"},
        {"register", "//select[@name='GROOP']/option[@selected]", "Группа <Б> & вечерняя"},
        {"index-login-list", "//select[@name='user']/option[last()]/@value", "o'brien & co <script>"},
        {"error", "normalize-space(//p[@class='error-text'])", "Cannot open file '<script>x</script>' & more"},
        {"test-stop-end", "normalize-space(//div[contains(@class, 'stat-mark')]//dd)", "хорошо & <b>уверенно</b>"},
        {"test-box", "(//select)[1]/option[last()]", "Ом <Ω>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const HtmlPage page = RenderSample(c.sample);
        EXPECT_EQ(page.String(c.xpath), c.shown);
        // Looks at the whole page and not just the node compared above. A b element counts only
        // inside main and outside elements whose class contains "content". No script at all is
        // accepted, so a sample with a countdown cannot join this table.
        EXPECT_EQ(page.Count("//script | //main//b[not(ancestor::*[contains(@class, 'content')])]"), 0);
    }
}

TEST(DefaultStyle, SaysSoWhenThePageIsUnknown)
{
    // Three ways to be unknown: an empty root, a root with an unfamiliar child, and a different
    // root whose mode alone selects no page. Each must still render without a message, since
    // RenderPageXml reports those as failures.
    for (const char* xml : {"<tc-out/>", "<tc-out><other-page/></tc-out>", "<test-out mode=\"step\"/>"}) {
        SCOPED_TRACE(xml);
        const HtmlPage page = RenderPageXml(xml);
        EXPECT_EQ(page.String("normalize-space(//h1)"), "Страница не найдена");
        EXPECT_EQ(page.String("//main//a/@href"), "/");
    }
}

}  // namespace
}  // namespace zelmora::testing
