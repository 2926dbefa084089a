#pragma once

#include "model/ListIndex.h"

#include <string>

namespace zelmora {

// One posted answer, waiting to be applied at the next page.
struct TAnswerRec {
    int QuestionIndex = 0;
    std::string AnswerId;
    std::string Value;
};

// The answers posted since the last page, in posting order.
class TAnswerBuf : public ValueList<TAnswerRec> {
public:
    void Add(int questionIndex, std::string answerId, std::string value)
    {
        Append({questionIndex, std::move(answerId), std::move(value)});
    }
};

}  // namespace zelmora
