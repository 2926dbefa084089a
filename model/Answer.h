#pragma once

#include "model/PointerList.h"

#include <string>
#include <string_view>

namespace zelmora {

// One answer of a question: its points, its HTML, the right value and the examinee's value.
class TAnswer {
public:
    TAnswer() = default;
    TAnswer(const TAnswer&) = delete;
    TAnswer& operator=(const TAnswer&) = delete;
    virtual ~TAnswer() = default;

    int Rating = 0;
    std::string Text;
    // The examinee's value for this answer; empty when nothing was given. For single and check
    // questions "1" means chosen.
    std::string Given;
    // Scratch mark while drawing a random answer order.
    bool Used = false;
    // The right value as stored in the file; what it means is the question kind's business.
    std::string Right;

    // Stores the right value; kinds that compile it raise Error with the user's message when the
    // text is malformed.
    virtual void SetRight(std::string_view text);
    // True when Text holds anything besides tabs, line breaks and spaces.
    bool HasText() const;
};

using TAnswerList = OwnedList<TAnswer>;

}  // namespace zelmora
