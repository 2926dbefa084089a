// The end page of a run: why the run ended, and, while its result is not stored yet, no claim that
// it is, no figures, and a page that asks for itself again until the result is stored.

#include "platform/FileNames.h"
#include "tests/styles/SamplePages.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace zelmora::testing {
namespace {

constexpr const char* kNotStored =
    "Ответы приняты, но результат ещё не сохранён. Не закрывайте эту страницу: она обновится сама, когда "
    "результат будет сохранён.";

// The sample page with result-saved set on its test-page, or left out.
std::string WithResultSaved(const char* sample, std::optional<const char*> saved)
{
    std::string xml = ReadFileBytes(FixturePath(std::string("pages/") + sample + ".xml"));
    const std::string attribute = " result-saved=\"";
    if (const std::size_t at = xml.find(attribute); at != std::string::npos)
        xml.erase(at, xml.find('"', at + attribute.size()) + 1 - at);
    if (saved)
        xml.replace(xml.find("<test-page") + 10, 0, attribute + *saved + "\"");
    return xml;
}

struct EndCase {
    const char* sample;
    std::optional<const char*> saved;
    const char* title;
    bool stored;
};

TEST(EndPage, ClaimsAndShowsTheResultOnlyOnceItIsStored)
{
    const EndCase cases[] = {
        {"test-stop-end", std::nullopt, "Тест завершён", true},
        {"test-stop-end", "1", "Тест завершён", true},
        {"test-stop-unsaved", "0", "Тест завершён", false},
        {"test-stop-timeout", "1", "Время вышло", true},
        {"test-stop-timeout", "0", "Время вышло", false},
        {"test-stop-user", "0", "Тест прерван", false},
    };
    const StyleRenderer::Params everyFigure = {{"end-question-info", "1"}, {"end-section-info", "1"},
                                               {"end-rating-info", "1"}, {"end-time-info", "1"}, {"end-mark", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sample) + " result-saved=" + c.saved.value_or("(missing)"));
        const HtmlPage page = RenderPageXml(WithResultSaved(c.sample, c.saved), everyFigure);
        EXPECT_EQ(page.String("normalize-space(//h1)"), c.title);
        EXPECT_EQ(page.String("normalize-space(//main//*[@role='status'])"), c.stored ? "" : kNotStored);
        // Outside the warning nothing says that the answers are taken or counted.
        EXPECT_EQ(page.Count("//main//text()[contains(., 'Ответы приняты') or contains(., 'Засчитаны')]"
                             "[not(ancestor::*[@role='status'])]"),
                  c.stored ? 1 : 0);
        EXPECT_EQ(page.Count("//main//dl"), c.stored ? 1 : 0);
        // The page asks to stay open, so it offers no way away from it either.
        EXPECT_EQ(page.Count("//main//a"), c.stored ? 2 : 0);
        EXPECT_EQ(page.String("//head/meta[@http-equiv='refresh']/@content"), c.stored ? "" : "3");
    }
}

TEST(EndPage, OnlyAnEndPageWaitsForItsResult)
{
    // A run page the server marks as unsaved goes on as a run page.
    const HtmlPage page = RenderPageXml(WithResultSaved("test-step", "0"));
    EXPECT_EQ(page.Count("//meta[@http-equiv='refresh'] | //*[@role='status']"), 0);
    EXPECT_EQ(page.Count("//form"), 1);
}

}  // namespace
}  // namespace zelmora::testing
