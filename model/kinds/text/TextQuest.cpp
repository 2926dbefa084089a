/*
 * Adds up the ratings of the answers whose value fits their own mask, once no value is blank.
 */
#include "model/kinds/text/TextQuest.h"

#include "model/kinds/RatingSum.h"
#include "model/kinds/text/TextAnswer.h"

#include "platform/Utf8Text.h"

namespace zelmora {

std::unique_ptr<TQuestion> TTextQuest::Create() { return std::make_unique<TTextQuest>(); }

std::unique_ptr<TAnswer> TTextQuest::NewAnswer() const { return std::make_unique<TTextAnswer>(); }

TItemResult TTextQuest::ComputeResult()
{
    TItemResult result;
    for (const TAnswer& answer : Answers) {
        // An empty answer leaves the whole question open.
        if (Trim(answer.Given).empty())
            return {};
        // The cast gives null for an answer of another type, which then adds no points.
        const auto* text = dynamic_cast<const TTextAnswer*>(&answer);
        if (text && text->Accepts(answer.Given))
            result.Current += answer.Rating;
    }
    // One blank value returns earlier and drops the points summed so far.
    result.Answered = true;
    return result;
}

int TTextQuest::MaxRating() const { return RatingSum(Answers); }

}  // namespace zelmora
