/*
 * Runs an import session over small files written to a temporary folder and watches how its button
 * states follow loading, checking, importing and failing. A load fills the question list, checks
 * choose from it, and an import copies the chosen ones into a test document. The progress
 * callbacks matter most: they run in the middle of a load or an import, so the tests use them to
 * try a nested call or to stop the work.
 */
#include "editor/import/ImportSession.h"

#include "model/TestDoc.h"
#include "model/kinds/QuestionKinds.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

class ImportSessionTest : public ::testing::Test {
protected:
    // Runs before each test, so the registration is repeated within one process and has to
    // tolerate that.
    void SetUp() override { RegisterQuestionKinds(); }

    std::filesystem::path Source(std::string_view name, std::string_view text) { return folder_.Write(name, text); }

    testing::TempFolder folder_;
    TImportSession session_;
    TTestDoc doc_;
};

TEST_F(ImportSessionTest, ButtonsFollowTheQuestionsAndTheirChecks)
{
    EXPECT_FALSE(session_.CanCheckAll());
    // The upper-case extension is still read as plain text. The four lines give two questions, and
    // both start unchecked, which is why only checking all is possible at first.
    ASSERT_TRUE(session_.LoadDocument(Source("q.TXT", "?a\n+b\n?c\n=d")));
    ASSERT_EQ(session_.Questions().size(), 2u);
    EXPECT_TRUE(session_.CanCheckAll());
    EXPECT_FALSE(session_.CanUncheckAll());
    EXPECT_FALSE(session_.CanImport());
    session_.SetChecked(1, true);
    EXPECT_TRUE(session_.CanUncheckAll());
    EXPECT_TRUE(session_.CanImport());
    EXPECT_EQ(session_.ChosenQuestions(), std::vector<const TImportQuestion*>{&session_.Questions()[1]});
    session_.CheckAll(true);
    EXPECT_EQ(session_.ChosenQuestions().size(), 2u);
    session_.CheckAll(false);
    EXPECT_FALSE(session_.CanImport());

    ASSERT_TRUE(session_.LoadDocument(Source("plain.txt", "no marks here")));
    EXPECT_TRUE(session_.Questions().empty());
    EXPECT_FALSE(session_.CanCheckAll());
    // The same kind of text that is a question in a .txt file gives none under this extension, yet
    // the load still reports success.
    ASSERT_TRUE(session_.LoadDocument(Source("other.doc", "?a")));
    EXPECT_TRUE(session_.Questions().empty());
}

TEST_F(ImportSessionTest, NoSecondImportStartsWhileOneRuns)
{
    const auto file = Source("q.txt", "?a\n+b\n?c\n+d");
    // Starts as true so that a callback that never ran would fail the check below. The nested
    // import counter starts at 0 for the same reason, since a refusal is -1.
    bool inner = true;
    int innerImport = 0;
    ASSERT_TRUE(session_.LoadDocument(file, [&](int, int) {
        EXPECT_TRUE(session_.Busy());
        EXPECT_FALSE(session_.CanCheckAll());
        inner = session_.LoadDocument(file);
        return true;
    }));
    EXPECT_FALSE(inner);
    EXPECT_EQ(session_.Questions().size(), 2u);
    EXPECT_FALSE(session_.Busy());

    session_.CheckAll(true);
    EXPECT_EQ(session_.ImportSelected(doc_, folder_.Path(), [&](int, int) {
        innerImport = session_.ImportSelected(doc_, folder_.Path());
        return true;
    }), 2);
    EXPECT_EQ(innerImport, -1);
    EXPECT_EQ(doc_.Questions.Count(), 2);
}

TEST_F(ImportSessionTest, AStoppedOrFailedLoadLeavesNoQuestions)
{
    ASSERT_TRUE(session_.LoadDocument(Source("q.txt", "?a\n?b")));
    // The callback lets the call with done at 0 through and stops at the next one. The questions
    // of the earlier load must be gone as well, not just those of the stopped one.
    EXPECT_THROW(session_.LoadDocument(Source("q2.txt", "?a\n?b"), [](int done, int) { return done == 0; }),
                 EImportCancelled);
    EXPECT_TRUE(session_.Questions().empty());
    EXPECT_FALSE(session_.Busy());

    const auto cut = Source("cut.rtf", "{\\rtf1 {\\b ?Вопрос");
    try {
        session_.LoadDocument(cut);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot read RTF file '" + cut.string() + "': the file ends before its last group is closed");
    }
    EXPECT_FALSE(session_.Busy());
    const auto missing = folder_.Path() / "missing.rtf";
    EXPECT_THROW(
        {
            try {
                session_.LoadDocument(missing);
            } catch (const Error& error) {
                EXPECT_EQ(std::string(error.what()), "cannot read file '" + missing.string() + "'");
                // Thrown again so that the surrounding EXPECT_THROW still sees the error after its
                // text was compared.
                throw;
            }
        },
        Error);
}

}  // namespace
}  // namespace zelmora
