#pragma once

#include "model/Question.h"
#include "model/TestDoc.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

// One answer of a fixture question: its points and its right value.
struct AnswerSpec {
    AnswerSpec(int points, std::string rightValue = {}) : rating(points), right(std::move(rightValue)) {}
    int rating;
    std::string right;
};

// A question of `kind` made through the registry, with one answer per spec.
std::unique_ptr<TQuestion> MakeQuestion(int kind, std::initializer_list<AnswerSpec> answers);

// Appends `count` single-choice questions to `doc`, each with a right answer worth `rating` and a
// wrong one worth 0; their ids are "q1", "q2" ...
void AddSingleQuestions(TTestDoc& doc, int count, int rating = 1);

// Gives each answer of `question` the value of the same position.
void GiveValues(TQuestion& question, const std::vector<std::string>& values);

// The indexes of the questions in a selection, in order.
std::vector<int> SelectedIndexes(const TQuestionRefList& selection);

}  // namespace zelmora::testing
