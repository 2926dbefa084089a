#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace zelmora {

class TQuestion;

using TQuestionFactory = std::unique_ptr<TQuestion> (*)();

// The question-kind registry: kind code to the kind's factory. Documents create every question
// through it, by code.
class TQuestionManager {
public:
    // Appends a pair; returns its position.
    int Register(TQuestionFactory factory, int kindCode);
    // The factory registered last under `kindCode`; null when there is none.
    TQuestionFactory ClassFor(int kindCode) const;
    // A new question of the kind; null for an unregistered code.
    std::unique_ptr<TQuestion> Create(int kindCode) const;

private:
    std::vector<std::pair<TQuestionFactory, int>> kinds_;
};

// The program's one registry; RegisterQuestionKinds fills it at start.
TQuestionManager& QuestionManager();

}  // namespace zelmora
