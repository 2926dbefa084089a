// The forms and links of the default style against the server's commands: every field name and value
// the server reads back, every command a link or button asks for.

#include "tests/styles/SamplePages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace zelmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One line per control of the page's form, in document order: "input:radio NAME=VALUE",
// "select NAME=option|option" (the selected one marked "*"), "textarea NAME=text", "button:submit NAME=VALUE".
std::vector<std::string> Controls(const HtmlPage& page)
{
    // Flattens the form into strings, so one list comparison covers the number, order, names and
    // values of its controls. XPath returns the nodes in document order, which keeps the lines in
    // page order.
    std::vector<std::string> lines;
    for (xmlNode* node : page.Nodes("//form//*[self::input or self::select or self::textarea or self::button]")) {
        const std::string tag(xml::Name(node));
        // A control without a name gives an empty one, so an unnamed submit button without a value
        // reads "button:submit =".
        const std::string name = xml::Attribute(node, "name").value_or("");
        std::string line;
        if (tag == "select") {
            line = "select " + name + "=";
            bool first = true;
            for (xmlNode* option : xml::ChildElements(node, "option")) {
                // The mark depends on the selected attribute being present, not on its value. An
                // option without a value attribute shows as "?", while an empty value adds
                // nothing: an empty option followed by "Вольт" gives "select NAME=|Вольт".
                line += (first ? "" : "|") + std::string(xml::Attribute(option, "selected") ? "*" : "") +
                        xml::Attribute(option, "value").value_or("?");
                first = false;
            }
        } else if (tag == "textarea") {
            // The text is taken as it stands, so an entry may contain a line break, as the address
            // in the register case does.
            line = "textarea " + name + "=" + xml::Text(node);
        } else {
            // A missing type shows as "?", but a missing value looks the same as an empty one.
            // Whether a box or radio is checked is not recorded.
            line = tag + ":" + xml::Attribute(node, "type").value_or("?") + " " + name + "=" +
                   xml::Attribute(node, "value").value_or("");
        }
        lines.push_back(line);
    }
    return lines;
}

// A sample page with the address its form must post to and the lines Controls must return for it.
struct FormCase {
    const char* sample;
    const char* action;
    std::vector<std::string> controls;
};

// The session's token of the sample pages, which every form and link that runs a command carries.
const std::string kToken = "5f0c2a9e4b7d13a8c6e91f2d0b4a7c35";

TEST(FormContract, NamesEveryFieldAsTheServerReadsIt)
{
    const std::string next = "button:submit CMD/NEXT=1";
    const std::string token = "input:hidden token=" + kToken;
    // Radios of one question share a name and differ by value, while checkboxes, text boxes and
    // matching lists carry an index as the last part of the name. The radios of test-step stand in
    // the order 2, 0, 3, 1, so a value is not the position on the page.
    const FormCase cases[] = {
        {"index", "/autch", {token, "input:text user=", "input:password password=", "button:submit ="}},
        {"index-login-list",
         "/autch",
         {token, "select user=|ivanov|kuznetsova|o'brien & co <script>", "button:submit ="}},
        {"register",
         "/adduser",
         {token, "input:text SYSLOGIN=kuznetsova", "input:password SYSPASSWORD=", "input:password SYSPASSWORD2=",
          "select GROOP=по умолчанию|*Группа <Б> & вечерняя|Заочники", "input:text LASTNAME=",
          "input:text FIRSTNAME=<b>Анна</b>", "textarea ADDRES=г. Тверь,\nул. Советская, 5", "button:submit ="}},
        {"test-step",
         "/testinput",
         {token, "input:radio ANSW/40718/4=2", "input:radio ANSW/40718/4=0", "input:radio ANSW/40718/4=3",
          "input:radio ANSW/40718/4=1", next}},
        {"test-list",
         "/testinput",
         {token, "input:checkbox ANSW/55102/14/0=1", "input:checkbox ANSW/55102/14/1=1", "input:checkbox ANSW/55102/14/2=1",
          "input:checkbox ANSW/55102/14/3=1", "input:text ANSW/55102/15/0=", "input:text ANSW/55102/16/0=",
          "input:radio ANSW/55102/17=0", "input:radio ANSW/55102/17=1", "select ANSW/55102/18/0=|Напряжение|Сила тока",
          "select ANSW/55102/18/1=|Напряжение|Сила тока", next}},
        {"test-free",
         "/testinput",
         {token, "input:text ANSW/40718/11/0=", "input:text ANSW/40718/11/1=", "input:text ANSW/40718/11/2=",
          "input:text ANSW/40718/11/3=", next}},
        {"test-box",
         "/testinput",
         {token, "select ANSW/21307/9/0=|Ампер|Вольт|Ом <Ω>", "select ANSW/21307/9/1=|Ампер|Вольт|Ом <Ω>",
          "select ANSW/21307/9/2=|Ампер|Вольт|Ом <Ω>", next}},
        {"test-message", "/testinput", {token, next}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const HtmlPage page = RenderSample(c.sample);
        EXPECT_EQ(page.Count("//form"), 1);
        EXPECT_EQ(page.String("//form/@action"), c.action);
        EXPECT_EQ(page.String("//form/@method"), "post");
        // The match is exact in length and order, so an extra control fails the case just as a
        // missing one does.
        EXPECT_THAT(Controls(page), ElementsAreArray(c.controls));
    }
}

TEST(FormContract, EndedRunAndListPagesHaveNoForm)
{
    // Pages of an ended run must not offer to send answers again, and the list pages work through
    // links alone.
    for (const char* sample : {"test-stop-end", "test-stop-user", "test-stop-timeout", "main", "results", "report"}) {
        SCOPED_TRACE(sample);
        EXPECT_EQ(RenderSample(sample).Count("//form"), 0);
    }
}

// An empty skipbtn means that the parameter is not passed at all, which is a different case from
// passing "0".
struct SkipCase {
    const char* sample;
    std::optional<const char*> skipbtn;
    bool shown;
};

TEST(FormContract, OffersSkipOnlyWhenAllowedAndThereIsAnotherQuestion)
{
    const SkipCase cases[] = {
        {"test-step", std::nullopt, false},
        {"test-step", "0", false},
        {"test-step", "1", true},
        {"test-free", "1", true},
        {"test-box", "1", true},
        // A list page shows every open question at once and a message page has nothing to skip.
        {"test-list", "1", false},
        {"test-message", "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sample) + " skipbtn=" + c.skipbtn.value_or("(missing)"));
        StyleRenderer::Params params;
        // Leaving the parameter out checks the style's own default, which must hide the button
        // just as "0" does.
        if (c.skipbtn)
            params.emplace_back("skipbtn", *c.skipbtn);
        const HtmlPage page = RenderSample(c.sample, params);
        // Name, value and type must all match on one button, so a skip button with a wrong value
        // counts as absent.
        EXPECT_EQ(page.Count("//button[@name='CMD/SKIP' and @value='1' and @type='submit']"), c.shown ? 1 : 0);
        // The answer button comes first, so Enter in a text box sends the answers.
        EXPECT_EQ(page.String("(//form//button)[1]/@name"), "CMD/NEXT");
    }
}

TEST(FormContract, PlacesFreeLayoutInputsInsideTheQuestionText)
{
    const HtmlPage page = RenderSample("test-free");
    // contains() is used because the element may carry further classes beside free-layout.
    const std::string body = "//div[contains(@class, 'free-layout')]";
    EXPECT_THAT(page.Strings(body + "/p/input/@name"), ElementsAre("ANSW/40718/11/0", "ANSW/40718/11/1"));
    // The union accepts the table rows with or without a tbody around them, as HTML allows both
    // forms.
    EXPECT_THAT(page.Strings(body + "/table/tr/td/input/@name | " + body + "/table/tbody/tr/td/input/@name"),
                ElementsAre("ANSW/40718/11/2", "ANSW/40718/11/3"));
    // Inputs add no text of their own, so each leaves a gap before the comma or the full stop.
    // This shows that the words around the boxes survive in place.
    EXPECT_EQ(page.String("normalize-space(" + body + "/p)"), "Столица Японии — , а столица Вьетнама — .");
    EXPECT_EQ(page.String(body + "/p/b"), "Вьетнама");
    EXPECT_EQ(page.String(body + "/table/@border"), "1");
    // Labels count from 1 while field names count from 0: ANSW/40718/11/0 is "Ответ 1". They run
    // on from the paragraph into the table.
    EXPECT_THAT(page.Strings(body + "//input/@aria-label"), ElementsAre("Ответ 1", "Ответ 2", "Ответ 3", "Ответ 4"));
}

TEST(FormContract, KeepsTheOrderOfQuestionTextAnswersAndCaptions)
{
    // Each check finds its block by the name of an input inside it and compares the classes of the
    // child elements, which gives their order without depending on the wording.
    const HtmlPage page = RenderSample("test-list");
    // Question 11 puts its text after the answers; question 9 its caption before the box.
    EXPECT_THAT(page.Strings("//article[.//input[@name='ANSW/55102/17']]/*[position() > 1]/@class"),
                ElementsAre("answers horizontal", "content q-text"));
    EXPECT_THAT(page.Strings("//label[.//input[@name='ANSW/55102/15/0']]/*/@class"),
                ElementsAre("content answ-text", "entry-input number"));
    EXPECT_THAT(page.Strings("//label[.//input[@name='ANSW/55102/14/0']]/*/@class"),
                ElementsAre("choice-input", "content answ-text"));
    // The number box asks for a decimal keypad on touch devices through inputmode.
    EXPECT_EQ(page.String("//input[@name='ANSW/55102/15/0']/@inputmode"), "decimal");
    EXPECT_THAT(page.Strings("//input[@name='ANSW/55102/16/0']/@aria-label"), ElementsAre("Ответ 1"));
}

// A sample page, the name of one of its lists and the word that must label that list.
struct MatchingCase {
    const char* sample;
    const char* select;
    const char* word;
};

TEST(FormContract, PutsEachMatchingWordBeforeItsListAsItsLabel)
{
    // The server may send the list before its word (test-list) or after it (test-box).
    const MatchingCase cases[] = {
        {"test-list", "ANSW/55102/18/0", "Вольтметр"},
        {"test-list", "ANSW/55102/18/1", "Амперметр"},
        {"test-box", "ANSW/21307/9/0", "Сила тока"},
        {"test-box", "ANSW/21307/9/1", "Напряжение"},
        {"test-box", "ANSW/21307/9/2", "Сопротивление"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sample) + " " + c.select);
        const HtmlPage page = RenderSample(c.sample);
        const std::string select = "//select[@name='" + std::string(c.select) + "']";
        // The label is found through the id of the list, as a browser links the two. If the list
        // had no id, nothing would match and the text would come out empty, failing the case.
        EXPECT_EQ(page.String("normalize-space(//label[@for = " + select + "/@id])"), c.word);
        // preceding-sibling counts backwards, so [1] is the element directly before the list. The
        // label has to be that neighbour; one placed earlier or after the list gives 0.
        EXPECT_EQ(page.Count(select + "/preceding-sibling::*[1][self::label and @for = " + select + "/@id]"), 1);
    }
}

// The links expected in the main part of a page, in page order. An empty list means that the page
// must have none there.
struct LinkCase {
    const char* sample;
    std::vector<std::string> hrefs;
};

TEST(FormContract, LinksLeadToTheServerCommands)
{
    // Addresses that start, resume or terminate a run carry the token, while those that only open
    // a page, such as /results or /report?id=41, do not.
    const LinkCase cases[] = {
        {"index", {"/register"}},
        {"index-login-list", {}},
        {"register", {"/index"}},
        // The running test is resumed, never started again.
        {"main", {"/runtest?id=3&token=" + kToken, "/resumetest?token=" + kToken, "/runtest?id=12&token=" + kToken}},
        {"main-empty", {"/results"}},
        {"results", {"/report?id=41"}},
        {"results-empty", {"/home"}},
        {"report", {"/results"}},
        {"test-stop-end", {"/home", "/results"}},
        {"error", {"/"}},
        {"error-105", {"/resumetest?token=" + kToken, "/terminate?token=" + kToken}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        // The search is limited to main, so the account links in the header do not mix with the
        // page's own.
        EXPECT_THAT(RenderSample(c.sample).Strings("//main//a/@href"), ElementsAreArray(c.hrefs));
    }
}

TEST(FormContract, SignedInPagesLinkTheAccountCommands)
{
    // Of the three account links only /exit changes the session, and it alone carries the token.
    for (const char* sample : {"main", "results", "report", "test-stop-user"}) {
        SCOPED_TRACE(sample);
        EXPECT_THAT(RenderSample(sample).Strings("//header//nav//a/@href"),
                    ElementsAre("/home", "/results", "/exit?token=" + kToken));
    }
    // During a run nothing in the header takes the examinee away from the questions.
    EXPECT_EQ(RenderSample("test-step").Count("//header//nav"), 0);
}

// An error code with the heading and the ways out that the page must show for it.
struct ErrorCase {
    const char* code;
    const char* title;
    std::vector<std::string> hrefs;
};

TEST(FormContract, ErrorPagesShowTheTextAndAWayBack)
{
    // The codes 100 to 105 cover the server's own errors, each with links that fit it. 403 and 404
    // have their own headings but lead to the start page, and an empty code gets the same heading
    // and link as 100.
    const ErrorCase cases[] = {
        {"100", "Что-то пошло не так", {"/"}},
        {"101", "Не удалось войти", {"/index"}},
        {"102", "Браузер не сохраняет сессию", {"/"}},
        {"103", "Регистрация не выполнена", {"/register", "/index"}},
        {"104", "Попытки закончились", {"/home"}},
        {"105", "Тест ещё не завершён", {"/resumetest?token=" + kToken, "/terminate?token=" + kToken}},
        {"404", "Страница не найдена", {"/"}},
        {"403", "Запрос отклонён", {"/"}},
        {"", "Что-то пошло не так", {"/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The page is built here instead of read from a sample, so all cases share one text and
        // differ only in the code. The heading and links must therefore follow from the code. The
        // token sits on the root, where the links of case 105 take it from.
        const HtmlPage page = RenderPageXml("<tc-out token=\"" + kToken + "\"><error-page error-code=\"" + c.code +
                                            "\">Неверно заполнено поле Логин</error-page></tc-out>");
        EXPECT_EQ(page.String("normalize-space(//h1)"), c.title);
        EXPECT_EQ(page.String("normalize-space(//p[@class='error-text'])"), "Неверно заполнено поле Логин");
        // The first character tells whether there is a code: "404" expects "Код ошибки: 404", and
        // an empty code expects no such line, not a label with nothing after it.
        EXPECT_EQ(page.String("normalize-space(//p[@class='error-code'])"),
                  *c.code ? std::string("Код ошибки: ") + c.code : "");
        // The alert takes its name from the element with the id error-title, so assistive
        // technology can announce it by that title.
        EXPECT_EQ(page.String("//*[@role='alert']/@aria-labelledby"), "error-title");
        EXPECT_THAT(page.Strings("//main//a/@href"), ElementsAreArray(c.hrefs));
    }
}

}  // namespace
}  // namespace zelmora::testing
