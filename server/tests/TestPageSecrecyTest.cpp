// What an examinee's browser receives of a running test: the default style sheet's HTML of the test
// page carries the answer form and nothing of the key (points, right values, masks, box pairings).
#include "server/RunningTest.h"
#include "server/tests/RunFixture.h"
#include "tests/styles/HtmlPage.h"

#include <gtest/gtest.h>

#include <regex>

namespace zelmora {
namespace {

using testing::HtmlPage;

class TestPageSecrecyTest : public testing::RunFixture {
protected:
    // The every-kind test in list mode: all ten questions on the first page.
    std::string FirstPage(TViewRunMode mode)
    {
        TViewProfile profile;
        profile.RunMode = mode;
        WriteViewProfile("view.xml", profile);
        Run().Start(AddStoredTest(Test("Все виды").Folder("every-kind").ViewProfile("view.xml"),
                                  testing::ReadFixture("server/every-kind.xml")));
        return Run().GetHtml();
    }

    // "name=value" of each control of a question's form fields; selects list their options.
    static std::vector<std::string> Controls(const HtmlPage& page, const std::string& prefix)
    {
        std::vector<std::string> lines;
        for (xmlNode* node : page.Nodes("//form//*[self::input or self::select or self::textarea]")) {
            const std::string name = xml::Attribute(node, "name").value_or("");
            if (!name.starts_with(prefix))
                continue;
            std::string line = name.substr(prefix.size()) + "=";
            if (xml::Name(node) == "select") {
                for (xmlNode* option : xml::ChildElements(node, "option"))
                    line += "|" + xml::Attribute(option, "value").value_or("?");
            } else {
                line += xml::Attribute(node, "value").value_or("");
            }
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(TestPageSecrecyTest, FormNamesEveryAnswerOfEveryKindAndLayout)
{
    const HtmlPage page(FirstPage(TViewRunMode::List));
    const std::string code = Run().AnswerCode();
    struct Case {
        const char* kind;
        int question;
        std::vector<std::string> controls;  // after "ANSW/<code>/<question>"
    };
    // Box choices are sorted, whatever order the answers and their pairs have in the test.
    const Case cases[] = {
        {"single, fixed", 0, {"=0", "=1"}},
        {"check, fixed", 1, {"/0=1", "/1=1", "/2=1"}},
        {"text, fixed", 2, {"/0="}},
        {"number, fixed", 3, {"/0="}},
        {"box, fixed", 4, {"/0=||Блюз|Кот|Собака", "/1=||Блюз|Кот|Собака", "/2=||Блюз|Кот|Собака"}},
        {"single, free", 5, {"=0", "=1"}},
        {"check, free", 6, {"/0=1", "/1=1"}},
        {"text, free", 7, {"/0=", "/1="}},
        {"number, free", 8, {"/0=", "/1="}},
        {"box, free", 9, {"/0=||Ворона|Утка", "/1=||Ворона|Утка"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A question's own prefix, not that of question 1x.
        std::vector<std::string> controls;
        for (const std::string& line : Controls(page, "ANSW/" + code + "/" + std::to_string(c.question)))
            if (line.starts_with("=") || line.starts_with("/"))
                controls.push_back(line);
        EXPECT_EQ(controls, c.controls);
    }
    // Every control but the button and the session's token is one of the answers above.
    EXPECT_EQ(page.Count("//form//*[(self::input and @type!='submit' and @name!='token') or self::select or "
                         "self::textarea]"),
              20);
}

TEST_F(TestPageSecrecyTest, PageCarriesNoPointsRightValuesOrMasksInAnyMode)
{
    struct Mode {
        const char* name;
        TViewRunMode mode;
    };
    const Mode modes[] = {{"list", TViewRunMode::List}, {"step", TViewRunMode::Step}};
    // Points of single answers (37, 71) equal their question's maximum, which the page may show.
    const char* points[] = {"41", "43", "47", "53", "59", "61", "67", "73", "79", "83", "89", "97", "101", "103"};
    // Right values and masks of text and number answers; box pairs are visible choices by design.
    const char* rightValues[] = {"зебр", "4711", "жираф", "слон", "9091", "2,5", "2,75"};
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        const std::string html = FirstPage(m.mode);
        const HtmlPage page(html);
        EXPECT_EQ(page.Count("//@right | //@maxrating | //@rating"), 0);
        std::string shown;
        for (const std::string& text : page.Strings("//text() | //@*"))
            shown += text + "\n";
        for (const char* value : points)
            EXPECT_FALSE(std::regex_search(shown, std::regex(std::string("(^|[^0-9])") + value + "($|[^0-9])")))
                << "points " << value;
        for (const char* value : rightValues)
            EXPECT_EQ(shown.find(value), std::string::npos) << "right value " << value;
        // No checked or selected control gives an answer away before the examinee chooses.
        EXPECT_EQ(page.Count("//form//*[@checked or @selected[../@value!='']]"), 0);
        Run().StopByUser();
    }
}

}  // namespace
}  // namespace zelmora
