#include "model/kinds/number/NumberQuest.h"

#include "model/kinds/RatingSum.h"
#include "model/kinds/number/NumberAnswer.h"

namespace zelmora {

std::unique_ptr<TQuestion> TNumberQuest::Create() { return std::make_unique<TNumberQuest>(); }

std::unique_ptr<TAnswer> TNumberQuest::NewAnswer() const { return std::make_unique<TNumberAnswer>(); }

TItemResult TNumberQuest::ComputeResult()
{
    TItemResult result;
    for (const TAnswer& answer : Answers) {
        // A value that is not a number (an empty one included) leaves the whole question open.
        const auto value = ReadNumber(answer.Given);
        if (!value)
            return {};
        const auto* number = dynamic_cast<const TNumberAnswer*>(&answer);
        if (number && number->Low <= *value && *value <= number->High)
            result.Current += answer.Rating;
    }
    result.Answered = true;
    return result;
}

int TNumberQuest::MaxRating() const { return RatingSum(Answers); }

}  // namespace zelmora
