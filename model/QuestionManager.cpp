/*
 * Maps integer kind codes to question factories in a plain vector that is appended to on
 * registration and searched whenever a question is made.
 */
#include "model/QuestionManager.h"

#include "model/Question.h"

namespace zelmora {

int TQuestionManager::Register(TQuestionFactory factory, int kindCode)
{
    kinds_.emplace_back(factory, kindCode);
    return static_cast<int>(kinds_.size()) - 1;
}

TQuestionFactory TQuestionManager::ClassFor(int kindCode) const
{
    // Searched from the back, so a code registered twice yields its later factory.
    for (auto it = kinds_.rbegin(); it != kinds_.rend(); ++it)
        if (it->second == kindCode)
            return it->first;
    return nullptr;
}

std::unique_ptr<TQuestion> TQuestionManager::Create(int kindCode) const
{
    const TQuestionFactory factory = ClassFor(kindCode);
    return factory ? factory() : nullptr;
}

TQuestionManager& QuestionManager()
{
    static TQuestionManager registry;
    return registry;
}

}  // namespace zelmora
