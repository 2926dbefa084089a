/*
 * Holds what the question kinds share: adding answers, storing given values and preparing a run.
 * The kind supplies the answer object through NewAnswer and the result of Prepare through
 * MaxRating.
 */
#include "model/Question.h"

#include "platform/NumberText.h"
#include "platform/Random.h"

#include <numeric>

namespace zelmora {

TAnswer& TQuestion::AddAnswer()
{
    TAnswer& answer = Answers.Add(NewAnswer());
    // The link names the answer just added, so the third answer gets index 2.
    if (FreeLayout)
        Content.AddAnswerLink(Answers.Count() - 1);
    return answer;
}

void TQuestion::SetGivenValue(std::string_view answerIndex, std::string value)
{
    const auto index = TryParseInt(answerIndex);
    if (index && *index >= 0 && *index < Answers.Count())
        Answers.Items(*index).Given = std::move(value);
}

int TQuestion::Prepare()
{
    for (TAnswer& answer : Answers) {
        answer.Given.clear();
        answer.Used = false;
    }
    const int count = Answers.Count();
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    if (Shuffle && !FreeLayout) {
        Random& draws = draws_ != nullptr ? *draws_ : Random::Instance();
        // Fisher-Yates shuffle from the end: position i swaps with some j from 0 to i. Three
        // answers take two draws, below 3 and then below 2.
        for (int i = count - 1; i > 0; --i) {
            const auto j = draws.Below(static_cast<std::uint32_t>(i + 1));
            std::swap(order[static_cast<std::size_t>(i)], order[j]);
        }
        for (TAnswer& answer : Answers)
            answer.Used = true;
    }
    Order.Clear();
    for (int index : order)
        Order.Add(index);
    return MaxRating();
}

std::vector<TInputAttribute> TQuestion::GetInputAttributes() const { return {}; }

std::vector<std::string> TQuestion::GetInputContent() const { return {}; }

}  // namespace zelmora
