#pragma once

#include "model/Question.h"
#include "model/TestDoc.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

// One answer of a fixture question: its points and its right value.
struct FixtureAnswer {
    FixtureAnswer(int points, std::string rightValue = {}) : rating(points), right(std::move(rightValue)) {}
    int rating;
    std::string right;
};

// A question of `kind` made through the registry, with one answer per entry.
std::unique_ptr<TQuestion> MakeQuestion(int kind, std::initializer_list<FixtureAnswer> answers);

// Appends `count` single-choice questions to `doc`, each with a right answer worth `rating` and a
// wrong one worth 0; their ids are "q1", "q2" ...
void AddSingleQuestions(TTestDoc& doc, int count, int rating = 1);

// Gives each answer of `question` the value of the same position.
void GiveValues(TQuestion& question, const std::vector<std::string>& values);

// Given values for every answer of a question and what the question then scores.
struct ScoreCase {
    const char* name;
    std::vector<std::string> given;
    int current;
    bool answered;
};

// Scores a fresh question from `make` with each case's values and checks the outcome.
template <class Make>
void ExpectScores(Make make, const std::vector<ScoreCase>& cases);
void ExpectScore(TQuestion& question, const ScoreCase& scoreCase);

template <class Make>
void ExpectScores(Make make, const std::vector<ScoreCase>& cases)
{
    for (const ScoreCase& scoreCase : cases) {
        std::unique_ptr<TQuestion> question = make();
        ExpectScore(*question, scoreCase);
    }
}

// The indexes of the questions in a selection, in order.
std::vector<int> SelectedIndexes(const TQuestionRefList& selection);

}  // namespace zelmora::testing
