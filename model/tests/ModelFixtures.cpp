/*
 * Builds questions and documents for the model tests, fills in given values and compares scores.
 * Both builders register the question kinds before they create anything by kind code, so a test
 * needs no setup of its own.
 */
#include "model/tests/ModelFixtures.h"

#include "model/QuestionManager.h"
#include "model/kinds/QuestionKinds.h"

#include <gtest/gtest.h>

namespace zelmora::testing {

std::unique_ptr<TQuestion> MakeQuestion(int kind, std::initializer_list<FixtureAnswer> answers)
{
    RegisterQuestionKinds();
    std::unique_ptr<TQuestion> question = QuestionManager().Create(kind);
    for (const FixtureAnswer& entry : answers) {
        TAnswer& answer = question->AddAnswer();
        answer.Rating = entry.rating;
        // Number and text answers parse the value in their own SetRight, so a malformed fixture
        // value raises here.
        answer.SetRight(entry.right);
    }
    return question;
}

void AddSingleQuestions(TTestDoc& doc, int count, int rating)
{
    RegisterQuestionKinds();
    for (int i = 0; i < count; ++i) {
        TQuestion& question = *doc.AddQuestion(kSingleKind, -1);
        // The count already includes the new question, so an empty document starts at q1.
        question.Id = "q" + std::to_string(doc.Questions.Count());
        question.AddAnswer().Rating = rating;
        question.AddAnswer().Rating = 0;
    }
}

void GiveValues(TQuestion& question, const std::vector<std::string>& values)
{
    // Values must not outnumber the answers; if there are fewer, the remaining answers keep what
    // they had.
    for (std::size_t i = 0; i < values.size(); ++i)
        question.Answers.Items(static_cast<int>(i)).Given = values[i];
}

void ExpectScore(TQuestion& question, const ScoreCase& scoreCase)
{
    GiveValues(question, scoreCase.given);
    const TItemResult result = question.ComputeResult();
    // Both checks run even if the first fails, and the case name tells which row it was.
    EXPECT_EQ(result.Current, scoreCase.current) << scoreCase.name;
    EXPECT_EQ(result.Answered, scoreCase.answered) << scoreCase.name;
}

std::vector<int> SelectedIndexes(const TQuestionRefList& selection)
{
    std::vector<int> indexes;
    for (const TQuestion& question : selection)
        indexes.push_back(question.Index);
    return indexes;
}

}  // namespace zelmora::testing
