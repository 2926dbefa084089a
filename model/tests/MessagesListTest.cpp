/*
 * Checks which message BestMessage picks for a section, a question or the whole document. Add puts
 * in a message with its filters, Answer fills in a question and evaluates the sections, and Best
 * returns the text of the winner. An empty list of targets or results sets no limit, and a message
 * that names the item beats one open to all.
 */
#include "model/tests/ModelFixtures.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

// Two sections and two questions, each section holding one question; messages are added per case.
class BestMessage : public ::testing::Test {
protected:
    BestMessage()
    {
        testing::AddSingleQuestions(doc, 2);
        // The pools refer to questions by index, so the questions are added first, and Prepare
        // runs once the pools are filled.
        doc.AddSection(-1).BasePool.Indexes = {0};
        doc.AddSection(-1).BasePool.Indexes = {1};
        doc.Prepare();
    }

    TTestMessage& Add(TMessageTarget target, TIntegerList targets, TIntegerList results, std::string text)
    {
        TTestMessage& message = doc.AddMessage(-1);
        message.TargetKind = target;
        message.Targets = std::move(targets);
        message.Results = std::move(results);
        message.Text = std::move(text);
        return message;
    }

    // Answers question `index` right or wrong and scores the document.
    void Answer(int index, bool right)
    {
        // The fixture questions have their right answer at 0 and their wrong one at 1. An earlier
        // mark is not cleared, so call this once for each question in a test.
        doc.Questions.Items(index).Answers.Items(right ? 0 : 1).Given = "1";
        for (TSection& section : doc.Sections)
            section.Evaluate();
    }

    std::string Best(const TTestObject& item) const
    {
        const TTestMessage* message = doc.Messages.BestMessage(item);
        return message ? message->Text : "(none)";
    }

    TTestDoc doc;
};

TEST_F(BestMessage, HighestScoreWinsAndTheLaterAmongEquals)
{
    Answer(0, true);
    const TSection& section = doc.Sections.Items(0);
    Add(TMessageTarget::Sections, {}, {}, "all A");
    Add(TMessageTarget::Sections, {}, {}, "all B");
    EXPECT_EQ(Best(section), "all B");

    // Added before the broader message, so its win cannot come from being the later one.
    Add(TMessageTarget::Sections, {0}, {0}, "this one, full points");
    Add(TMessageTarget::Sections, {}, {0}, "any, full points");
    EXPECT_EQ(Best(section), "this one, full points");
    EXPECT_EQ(Best(doc.Sections.Items(1)), "all B") << "section 2 has class 2";
}

TEST_F(BestMessage, ScoresByTargetKindTargetsAndResults)
{
    // Section 0 now has full points, class 0, and question 1 has none, class 2. The results lists
    // in the cases are matched against these classes.
    Answer(0, true);
    Answer(1, false);
    struct Case {
        const char* name;
        TMessageTarget target;
        TIntegerList targets, results;
        const char* forSection0;
        const char* forQuestion1;
    };
    const Case cases[] = {
        {"all sections", TMessageTarget::Sections, {}, {}, "m", "(none)"},
        {"all questions", TMessageTarget::Questions, {}, {}, "(none)", "m"},
        {"other sections only", TMessageTarget::Sections, {1}, {}, "(none)", "(none)"},
        {"other sections, any class", TMessageTarget::Sections, {1}, {0, 1, 2}, "(none)", "(none)"},
        {"wrong result class", TMessageTarget::Sections, {0}, {1, 2}, "(none)", "(none)"},
        {"question 2 when wrong", TMessageTarget::Questions, {1}, {2}, "(none)", "m"},
        {"question 2 when right", TMessageTarget::Questions, {1}, {0}, "(none)", "(none)"},
    };
    for (const Case& c : cases) {
        // Leaves one message per case, so the outcome shows whether it fits at all, not how it
        // ranks.
        doc.Messages.Clear();
        Add(c.target, c.targets, c.results, "m");
        EXPECT_EQ(Best(doc.Sections.Items(0)), c.forSection0) << c.name;
        EXPECT_EQ(Best(doc.Questions.Items(1)), c.forQuestion1) << c.name;
        // The cases target sections or questions, so the document itself must get nothing, even
        // where the target list is empty.
        EXPECT_EQ(Best(doc), "(none)") << c.name;
    }
}

}  // namespace
}  // namespace zelmora
