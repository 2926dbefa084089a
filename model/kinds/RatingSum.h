#pragma once

#include "model/Answer.h"

namespace zelmora {

// The points of all answers together: the maximum of every kind but single choice.
inline int RatingSum(const TAnswerList& answers)
{
    int sum = 0;
    for (const TAnswer& answer : answers)
        sum += answer.Rating;
    return sum;
}

}  // namespace zelmora
