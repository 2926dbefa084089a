/*
 * Scores a single-choice question by the answer marked "1" and finds the best rating it can give.
 */
#include "model/kinds/single/RadioQuest.h"

#include <algorithm>

namespace zelmora {

std::unique_ptr<TQuestion> TRadioQuest::Create() { return std::make_unique<TRadioQuest>(); }

std::unique_ptr<TAnswer> TRadioQuest::NewAnswer() const { return std::make_unique<TAnswer>(); }

TItemResult TRadioQuest::ComputeResult()
{
    TItemResult result;
    for (const TAnswer& answer : Answers) {
        if (answer.Given == "1") {
            // Assigned, not added: if ratings 2 and 5 are both marked, the result is 5, not 7.
            result.Current = answer.Rating;
            result.Answered = true;
        }
    }
    return result;
}

int TRadioQuest::MaxRating() const
{
    if (Answers.Empty())
        return 0;
    // Starts from a real rating instead of 0, so ratings -3 and -1 give -1.
    int max = Answers.Items(0).Rating;
    for (const TAnswer& answer : Answers)
        max = std::max(max, answer.Rating);
    return max;
}

}  // namespace zelmora
