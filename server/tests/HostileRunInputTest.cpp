// Crafted answer forms posted into a running test: whatever arrives, the run moves on, and every
// page and the report stay well-formed and hold only valid text.
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/Utf8Text.h"
#include "server/RunningTest.h"
#include "server/tests/RunFixture.h"
#include "tests/styles/HtmlPage.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

// Runs a stored test that has ten questions and posts forms straight into ApplyInput, without
// HTTP. StartEveryKind must come first, since Field and the page checks need a run under way.
class HostileRunInputTest : public testing::RunFixture {
protected:
    // The mode decides how much one page takes: in Step mode each CMD/NEXT moves on by one
    // question. The profile is written before the test that names it is started.
    void StartEveryKind(TViewRunMode mode)
    {
        TViewProfile profile;
        profile.RunMode = mode;
        WriteViewProfile("view.xml", profile);
        Run().Start(AddStoredTest(Test("Все виды").Folder("every-kind").ViewProfile("view.xml"),
                                  testing::ReadFixture("server/every-kind.xml")));
    }
    // Builds a field name from the run's current answer code, read anew at each call. With "2/0"
    // the name points at answer 0 of question 2 and the value is its text; with a bare "0" the
    // value itself is the answer id.
    std::string Field(const std::string& rest) const { return "ANSW/" + run_->AnswerCode() + "/" + rest; }

    // The page document reparsed strictly, and its HTML read back.
    void ExpectPagesWellFormed()
    {
        // Both forms of the page are checked, since text that is valid in the XML could still be
        // spoiled on its way into the HTML.
        const xml::DocPtr page = Run().BuildPageXml();
        const std::string text = xml::Serialize(page.get());
        EXPECT_TRUE(IsValidUtf8(text));
        EXPECT_NO_THROW(xml::ParseMemory(text, "page"));
        const std::string html = Run().GetHtml();
        EXPECT_TRUE(IsValidUtf8(html));
        EXPECT_NO_THROW(testing::HtmlPage{html});
    }
};

TEST_F(HostileRunInputTest, CraftedValuesEndInAWellFormedReport)
{
    StartEveryKind(TViewRunMode::List);
    const std::string huge(TRunningTest::kLongestAnswer, 'z');
    // Each question number here that follows the right code fits an int, even where the test has
    // no such question, so ApplyInput passes over what it cannot use and does not throw. The last
    // name is nine bytes long, the eight of CMD/NEXT and a NUL, and so is not the command.
    const TPostedFields fields = {
        {Field("2/0"), "\x01Пар\xFFиж\x0B\xED\xA0\x80"},        // control characters, invalid UTF-8
        {Field("3/0"), "12345678901234567890123456789"},         // a number beyond every integer
        {Field("4/0"), "<Кот & \"Собака\">]]>"},                 // markup, not a choice
        {Field("4/1"), "\xC0\xAF"},                              // overlong encoding
        {Field("7/0"), huge},                                    // the longest answer taken
        {Field("7/1"), std::string("a\0b", 3)},                  // NUL inside
        {Field("8/0"), "\xEF\xBF\xBE"},                          // a noncharacter
        {Field("0"), "99999999999"},                             // answer id beyond int
        {Field("1/-1"), "1"},                                    // negative answer id
        {Field("1/2147483647"), "1"},
        {Field("9/\xFF"), "Утка"},                               // answer id not UTF-8
        {Field("10"), "0"},                                      // question beyond the test
        {Field("-1"), "0"},
        {Field("2147483647/0"), "x"},
        {"ANSW/" + Run().AnswerCode() + "\x01/0", "0"},          // code with a control character
        {"ANSW/\xFF\xFE/0", "0"},                                // not UTF-8 at all
        {std::string("CMD/NEXT\0", 9), "1"},                    // NUL after the command
    };
    EXPECT_NO_THROW(Run().ApplyInput(fields));
    EXPECT_TRUE(Run().IsRunning()) << "no real command yet";
    ExpectPagesWellFormed();

    Run().ApplyInput({{"CMD/NEXT", ""}});
    ExpectPagesWellFormed();
    // Question 2 got "Париж" with broken bytes in and around it, and still counts as answered.
    EXPECT_TRUE(Run().Doc().Questions.Items(2).Answered);
    Run().StopByUser();
    ExpectPagesWellFormed();
    const auto rows = Reports();
    // Stops the test here if there is no report, because rows[0] is read next.
    ASSERT_EQ(rows.size(), 1u);
    // Read as raw bytes, so that UTF-8 is checked as stored, before a parser can change or reject
    // it.
    const std::string report = ReadFileBytes(Programs() / "data/Reports" / rows[0].repFile);
    EXPECT_TRUE(IsValidUtf8(report));
    const xml::DocPtr doc = xml::ParseMemory(report, "report");
    ASSERT_TRUE(doc);
    const std::string text = xml::Serialize(doc.get());
    // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0 allows.
    // The cast is needed where char is signed: the bytes of Cyrillic letters would be negative
    // there and pass for control characters.
    for (char c : text)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r' && c != '\t')
            << "control character " << int(c);
    // The word was posted with an invalid byte between "Пар" and "иж"; it is found only if such
    // bytes are dropped, not replaced by another character.
    EXPECT_NE(text.find("Париж"), std::string::npos);
    EXPECT_NE(text.find(huge), std::string::npos) << "a long answer is kept whole";
}

TEST_F(HostileRunInputTest, AnswersForEveryQuestionAtOnceTouchOnlyThePageShown)
{
    StartEveryKind(TViewRunMode::Step);
    for (int page = 0; page < 10; ++page) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(Run().IsRunning());
        TPostedFields fields;
        // Posts 4 fields for each of the 10 questions, one bare and three with an answer number,
        // whichever question is shown.
        for (int question = 0; question < 10; ++question) {
            fields.emplace_back(Field(std::to_string(question)), "1");
            for (int answer = 0; answer < 3; ++answer)
                fields.emplace_back(Field(std::to_string(question) + "/" + std::to_string(answer)), "1");
        }
        fields.emplace_back("CMD/NEXT", "");
        Run().ApplyInput(fields);
        // After page 3, for example, questions 0 to 3 must be answered and 4 to 9 not, although
        // all ten were posted each time.
        for (int question = 0; question < 10; ++question)
            EXPECT_EQ(Run().Doc().Questions.Items(question).Answered, question <= page) << question;
        ExpectPagesWellFormed();
    }
    // The tenth CMD/NEXT ends the run by itself and leaves exactly one report.
    EXPECT_FALSE(Run().IsRunning());
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(HostileRunInputTest, QuestionThatIsNoNumberIsRefusedAndTheRunGoesOn)
{
    StartEveryKind(TViewRunMode::Step);
    // A question number must be digits throughout and fit an int: "1x" and " 0" are refused for
    // one stray character, 99999999999 for its size.
    for (const char* question : {"", "x", "1x", "99999999999", "\xFF", " 0"}) {
        SCOPED_TRACE(question);
        // CMD/NEXT comes in the same form, so the throw must also keep that command from ending or
        // spoiling the run.
        EXPECT_THROW(Run().ApplyInput({{Field(std::string(question) + "/0"), "1"}, {"CMD/NEXT", ""}}), EConvertError);
        EXPECT_TRUE(Run().IsRunning());
        ExpectPagesWellFormed();
    }
    // In Step mode only the question shown takes an answer, so this also expects the run to be
    // still at question 0 after six refused forms.
    Run().ApplyInput({{Field("0"), "1"}, {"CMD/NEXT", ""}});
    EXPECT_TRUE(Run().Doc().Questions.Items(0).Answered) << "the run still takes answers";
}

}  // namespace
}  // namespace zelmora
