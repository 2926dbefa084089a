/*
 * Keeps the answered pages in order beside at most one post without an answer, and settles that
 * post whenever the examinee comes back.
 */
#include "TurnLedger.h"

#include <algorithm>
#include <utility>

namespace zelmora::load {

void TurnLedger::Posted(std::string page) { unanswered_ = std::move(page); }

void TurnLedger::Answered()
{
    if (unanswered_)
        answered_.push_back(std::move(*unanswered_));
    unanswered_.reset();
}

void TurnLedger::CameBackTo(const std::string& page)
{
    if (const auto turned = std::find(answered_.begin(), answered_.end(), page); turned != answered_.end()) {
        // With 1, 2 and 3 answered, coming back to 2 loses 3 - 1 = 2 turns; erasing them lets him
        // answer them again without duplicates.
        counts_.lost += static_cast<int>(answered_.end() - turned);
        answered_.erase(turned, answered_.end());
    } else if (unanswered_ && *unanswered_ == page) {
        ++counts_.sentAgain;
    } else if (unanswered_) {
        ++counts_.takenUnanswered;
    }
    unanswered_.reset();
}

void TurnLedger::CameBackEnded()
{
    if (unanswered_)
        ++counts_.takenUnanswered;
    unanswered_.reset();
}

}  // namespace zelmora::load
