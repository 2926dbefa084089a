/*
 * Scores multiple-choice questions from the answers marked as chosen; with none chosen, the result
 * stays as it was first made.
 */
#include "model/kinds/check/CheckQuest.h"

#include "model/kinds/RatingSum.h"

namespace zelmora {

std::unique_ptr<TQuestion> TCheckQuest::Create() { return std::make_unique<TCheckQuest>(); }

std::unique_ptr<TAnswer> TCheckQuest::NewAnswer() const { return std::make_unique<TAnswer>(); }

TItemResult TCheckQuest::ComputeResult()
{
    TItemResult result;
    for (const TAnswer& answer : Answers) {
        if (answer.Given != "1")
            continue;
        result.Answered = true;
        // Choosing an answer worth nothing spoils the whole question.
        if (answer.Rating == 0) {
            // Points gathered so far are dropped and later ones not reached: chosen answers worth
            // 2, 0 and 3 score 0, yet the question counts as answered.
            result.Current = 0;
            break;
        }
        result.Current += answer.Rating;
    }
    return result;
}

int TCheckQuest::MaxRating() const { return RatingSum(Answers); }

}  // namespace zelmora
