/*
 * Asks a page builder for page documents over the fixture's database and program folder, and
 * compares the single element under each root with literal XML. Rows, profiles and the clock are
 * set before a page is requested, because the builder reads them at that moment. Most tests also
 * hold the document's shape against a sample file and render it to HTML. The report tests need a
 * finished run on record, so they play one through the run object and wait for its rows before
 * asking for the page.
 */
#include "server/PageBuilder.h"

#include "server/ServerException.h"
#include "server/tests/RunFixture.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

namespace fs = std::filesystem;
using testing::NodeXml;

// Returns the serialized page element. A wrong number of children is reported without stopping,
// since a fatal assertion needs a void function. With no children the result is an empty string,
// so the caller's comparison fails instead of front() reading an empty list.
std::string PageElement(const xml::DocPtr& page)
{
    const auto children = xml::ChildElements(xmlDocGetRootElement(page.get()));
    EXPECT_EQ(children.size(), 1u) << "one page element under tc-out";
    return children.empty() ? "" : NodeXml(children.front());
}

class PageBuilderTest : public testing::RunFixture {
protected:
    // The base fixture is constructed before the members, so Modules() can already be used here.
    PageBuilderTest() : pages_(Modules()) {}

    // The user element expected for the fixture's own user, userId_, on both the main page and the
    // results page.
    std::string UserXml() const
    {
        return "<user><first-name>Имя anna</first-name><last-name>Фамилия anna</last-name>"
               "<patronymic-name>Отчество anna</patronymic-name></user>";
    }
    // A run of the capitals test with its first question answered right, then stopped.
    int RecordedRun(const TestRow& row)
    {
        const int testId = AddStoredTest(row);
        Run().Start(testId);
        // The field name contains the answer code of the running test, so it can be put together
        // only after Start. For question 0 it sends value 0, and CMD/NEXT in the same input turns
        // the page.
        Run().ApplyInput({{"ANSW/" + Run().AnswerCode() + "/0", "0"}, {"CMD/NEXT", ""}});
        Run().StopByUser();
        // The report row is not guaranteed to exist before this returns. Without the wait, the
        // query below could pick the row of an earlier run.
        WaitForRecords();
        int reportId = 0;
        // The tests play their runs one after another, so the highest id belongs to the run just
        // stopped.
        Sql() << "SELECT MAX(REP_ID) FROM Reports", soci::into(reportId);
        return reportId;
    }

    // One builder serves the whole test, so the login page it keeps in memory survives from one
    // call to the next.
    TPageBuilder pages_;
};

// The cases build on each other: a change made by one stays in the database for those after it.
// That is why the last case still expects enable-password 0, which the third one set. Reordering
// them changes the expected pages.
TEST_F(PageBuilderTest, IndexPageFollowsTheLoginSettings)
{
    AddUser("boris", "", 2);
    // Added with the deleted flag, this user must be missing from the login lists below, while
    // boris appears in them.
    AddUser("deleted", "", 2, true);
    struct Case {
        const char* name;
        const char* change;  // SQL run before the page is built
        const char* page;
    };
    const Case cases[] = {
        {"new database", nullptr, "<index-page allow-reg=\"1\" enable-password=\"1\"/>"},
        {"logins listed", "UPDATE SystemRegFields SET FLAGS=' login_select ' WHERE FLNAME='SYSLOGIN'",
         "<index-page allow-reg=\"1\" enable-password=\"1\"><login-list><user-login>anna</user-login>"
         "<user-login>boris</user-login></login-list></index-page>"},
        {"password not asked", "UPDATE SystemRegFields SET FLREGSHOW=0 WHERE FLNAME='SYSPASSWORD'",
         "<index-page allow-reg=\"1\" enable-password=\"0\"><login-list><user-login>anna</user-login>"
         "<user-login>boris</user-login></login-list></index-page>"},
        {"registration closed", "UPDATE Groops SET AUTOREG=0",
         "<index-page allow-reg=\"0\" enable-password=\"0\"><login-list><user-login>anna</user-login>"
         "<user-login>boris</user-login></login-list></index-page>"},
    };
    // The page read from the database serves the login pages of the next second: a change shows
    // once that has passed.
    testing::ScopedFixedClock clock({2026, 9, 1, 8, 0, 0});
    // The page of the previous case. The first case has no change to make and so does not read it
    // while it is empty.
    std::string before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.change != nullptr) {
            Sql() << c.change;
            // The clock stands still, so the builder must still give the old page although the row
            // has already changed.
            EXPECT_EQ(PageElement(pages_.IndexPage()), before) << "the kept page";
            EXPECT_TRUE(pages_.IndexPageInMemory());
            // One second is the whole lifetime of the kept page. The check after it comes before
            // the next IndexPage call, which would put a new page in memory.
            Clock::Instance().Advance(std::chrono::seconds(1));
            EXPECT_FALSE(pages_.IndexPageInMemory());
        }
        const xml::DocPtr page = pages_.IndexPage();
        before = PageElement(page);
        EXPECT_EQ(PageElement(page), c.page);
        testing::ExpectSameShape(page.get(), "index-login-list.xml");
        EXPECT_NE(pages_.Render(page.get()).find("<form"), std::string::npos);
    }
}

TEST_F(PageBuilderTest, MainPageListsTheUsersTestsWithTheRunningOneActive)
{
    const int first = AddStoredTest(Test("Первый").Folder("capitals"));
    const int second = AddStoredTest(Test("Второй <&>").Folder("capitals"));
    // The second argument is the id of the running test: only the test with that id gets active 1.
    const xml::DocPtr page = pages_.MainPage(userId_, second);
    EXPECT_EQ(PageElement(page), "<main-page>" + UserXml() + "<test-list><test id=\"" + std::to_string(first) +
                                     "\" active=\"0\">Первый</test><test id=\"" + std::to_string(second) +
                                     "\" active=\"1\">Второй &lt;&amp;&gt;</test></test-list></main-page>");
    testing::ExpectSameShape(page.get(), "main.xml");
    // The name holds markup characters, so it must still be escaped after the style sheet has run,
    // not only in the page document.
    EXPECT_NE(pages_.Render(page.get()).find("Второй &lt;&amp;&gt;"), std::string::npos);

    // An unknown user gives a page without a user element and with an empty test list, not an
    // exception.
    EXPECT_EQ(PageElement(pages_.MainPage(999, -1)), "<main-page><test-list/></main-page>") << "no such user";
}

TEST_F(PageBuilderTest, RegisterPageShowsEachFieldOnceWithItsRememberedValue)
{
    AddGroup("Вечерние", true);
    // The list is passed by reference and the page takes values out of it. Names match regardless
    // of case and the first match wins: "syslogin" fills SYSLOGIN, SYSPASSWORD2 takes its own
    // value, and "other" and the second SYSLOGIN stay behind.
    std::vector<TRegInput> remembered{
        {"syslogin", "новый"}, {"SYSPASSWORD2", "<второй>"}, {"other", "x"}, {"SYSLOGIN", "позже"}};
    const xml::DocPtr page = pages_.RegisterPage(remembered);
    EXPECT_EQ(PageElement(page),
              "<register-page>"
              "<input-field name=\"SYSLOGIN\" caption=\"Логин\" require=\"1\" type=\"text\">новый</input-field>"
              "<input-field name=\"SYSPASSWORD\" caption=\"Пароль\" require=\"1\" type=\"password\"/>"
              "<input-field name=\"SYSPASSWORD2\" caption=\"Пароль (повторно)\" require=\"1\" type=\"password\">"
              "&lt;второй&gt;</input-field>"
              "<input-field name=\"GROOP\" caption=\"Группа\" require=\"1\" type=\"select\">"
              "<selected-value>по умолчанию</selected-value><value>Вечерние</value></input-field>"
              "<input-field name=\"LASTNAME\" caption=\"Фамилия\" require=\"0\" type=\"text\"/>"
              "<input-field name=\"FIRSTNAME\" caption=\"Имя\" require=\"0\" type=\"text\"/>"
              "<input-field name=\"PATRONYMIC\" caption=\"Отчество\" require=\"0\" type=\"text\"/>"
              "</register-page>");
    testing::ExpectSameShape(page.get(), "register.xml");
    // Fatal, because the next two lines index into the list.
    ASSERT_EQ(remembered.size(), 2u) << "each shown value is used once";
    EXPECT_EQ(remembered[0].Name, "other");
    EXPECT_EQ(remembered[1].Value, "позже");

    // The next page shows the later value, and a remembered choice of the select field.
    remembered.push_back({"GROOP", "Вечерние"});
    // Three entries go in. SYSLOGIN now takes the value left over from the first page and GROOP
    // picks its option, so only "other" remains.
    const std::string next = PageElement(pages_.RegisterPage(remembered));
    EXPECT_NE(next.find("type=\"text\">позже</input-field>"), std::string::npos) << next;
    // The choice moves the selected mark and leaves the order of the options as it was.
    EXPECT_NE(next.find("<value>по умолчанию</value><selected-value>Вечерние</selected-value>"), std::string::npos)
        << next;
    EXPECT_EQ(remembered.size(), 1u);

    // A field of an unknown kind shows neither type nor value.
    Sql() << "UPDATE SystemRegFields SET FLTYPE=7 WHERE FLNAME='LASTNAME'";
    // The remembered value is there on purpose: it shows that the value is dropped for this type,
    // not merely absent.
    remembered = {{"LASTNAME", "Петров"}};
    EXPECT_NE(PageElement(pages_.RegisterPage(remembered))
                  .find("<input-field name=\"LASTNAME\" caption=\"Фамилия\" require=\"0\"/>"),
              std::string::npos);
}

TEST_F(PageBuilderTest, ResultsPageListsTheUsersResults)
{
    const int testId = AddStoredTest(Test("Столицы").Folder("capitals"));
    const int reportId = AddReport(userId_, testId);
    // A second user's result for the same test, which must not show up: the list is checked below
    // to hold exactly one entry.
    AddReport(AddUser("other"), testId);
    const xml::DocPtr page = pages_.ResultsPage(userId_);
    const std::string xml = PageElement(page);
    // Only the beginning is compared, up to the opening summary tag; the summary's contents are
    // not checked here.
    EXPECT_TRUE(xml.starts_with("<results-page>" + UserXml() + "<result-list><result id=\"" +
                                std::to_string(reportId) + "\" rep-available=\"1\"><test id=\"" +
                                std::to_string(testId) + "\">Столицы</test><summary>"))
        << xml;
    EXPECT_EQ(xml::ChildElements(xml::FirstChildElement(xml::ChildElements(xmlDocGetRootElement(page.get()))[0],
                                                        "result-list"))
                  .size(),
              1u);
    testing::ExpectSameShape(page.get(), "results.xml");
    EXPECT_NE(pages_.Render(page.get()).find("Столицы"), std::string::npos);
}

TEST_F(PageBuilderTest, ReportPageShowsTheStoredReportWithTheTestsViewOptions)
{
    TViewProfile profile;
    // Switching one element off makes this profile differ from a default one, so the parameters
    // compared below have to come from the stored file.
    profile.ReportSettings.Elements.back().Selected = false;
    WriteViewProfile("report.xml", profile);
    const int reportId = RecordedRun(Test("Столицы").Folder("Мои столицы").ViewProfile("report.xml"));

    TPageBuilder::ReportPage report = pages_.BuildReportPage(userId_, reportId);
    EXPECT_EQ(report.testFolder, "Мои столицы");
    EXPECT_EQ(report.params, profile.GetXslParams());
    const xmlNode* element = xml::ChildElements(xmlDocGetRootElement(report.page.get())).at(0);
    std::string names;
    // Collects the child names in document order, each followed by a space, so one comparison
    // covers both presence and order.
    for (const xmlNode* child : xml::ChildElements(element))
        names += std::string(xml::Name(child)) + " ";
    EXPECT_EQ(names, "user test summary section-out ") << "the stored summary is replaced by the row's";
    testing::ExpectSameShape(report.page.get(), "report.xml");

    const std::string html = pages_.RenderReport(userId_, reportId);
    // The folder name has a space and Cyrillic letters, so the image address must be
    // percent-encoded: the space becomes %20 and the backslash between folder and file becomes
    // %5C.
    EXPECT_NE(html.find("src=\"/cache/%D0%9C%D0%BE%D0%B8%20%D1%81%D1%82%D0%BE%D0%BB%D0%B8%D1%86%D1%8B%5C"
                        "%D1%84%D0%BB%D0%B0%D0%B3%201.gif\""),
              std::string::npos)
        << html;
}

// Each case breaks a different step of showing a report, yet the caller gets the same code and an
// empty text, so the answer does not tell which step failed.
TEST_F(PageBuilderTest, EveryFailureOfTheReportPageIsNotFound)
{
    TViewProfile hidden;
    hidden.ShowReport = false;
    WriteViewProfile("hidden.xml", hidden);
    const int shown = RecordedRun(Test("Столицы").Folder("capitals"));
    const int withoutReport = RecordedRun(Test("Скрытый").Folder("capitals").ViewProfile("hidden.xml"));
    const int fileGone = RecordedRun(Test("Без файла").Folder("capitals"));
    std::string repFile;
    Sql() << "SELECT REPFILE FROM Reports WHERE REP_ID=:id", soci::use(fileGone, "id"), soci::into(repFile);
    // Only the file goes; the row still names it, so the failure comes from reading the report and
    // not from looking it up.
    fs::remove(Programs() / "data/Reports" / repFile);
    const int badFolder = RecordedRun(Test("Папка").Folder("capitals"));
    // The stored folder is changed after the run is recorded, so the run itself starts normally
    // and only the report page meets the bad name.
    Sql() << "UPDATE Reports SET TESTFILE='../data' WHERE REP_ID=:id", soci::use(badFolder, "id");
    const int otherUser = AddUser("other");

    struct Case {
        const char* name;
        int userId;
        int reportId;
    };
    const Case cases[] = {
        {"another user's result", otherUser, shown},
        {"view profile without report", userId_, withoutReport},
        {"report file gone", userId_, fileGone},
        {"test folder not a plain name", userId_, badFolder},
        {"no such result", userId_, 9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            pages_.RenderReport(c.userId, c.reportId);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test too.
            ADD_FAILURE() << "shown";
        } catch (const EServerException& e) {
            EXPECT_EQ(e.Code(), "404");
            EXPECT_EQ(e.Text(), "");
        }
    }
    // The same report opens for its owner, so the first case failed because of the user and not
    // because of the report.
    EXPECT_NO_THROW(pages_.RenderReport(userId_, shown));
}

TEST_F(PageBuilderTest, ErrorPageCarriesTheCodeAndText)
{
    // Only the code is given; the text on the page is looked up from it. The sample file is for
    // another code, which is enough for comparing shape.
    const xml::DocPtr page = pages_.ErrorPage(EServerException("104"));
    EXPECT_EQ(PageElement(page),
              "<error-page error-code=\"104\">Исчерпано колчичество попыток выполнения теста</error-page>");
    testing::ExpectSameShape(page.get(), "error-105.xml");
    EXPECT_NE(pages_.Render(page.get()).find("Исчерпано колчичество попыток выполнения теста"), std::string::npos);
}

}  // namespace
}  // namespace zelmora
