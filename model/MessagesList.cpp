/*
 * Chooses a message by one scan over the scores.
 */
#include "model/MessagesList.h"

namespace zelmora {

const TTestMessage* TMessagesList::BestMessage(const TTestObject& item) const
{
    const TTestMessage* chosen = nullptr;
    // Scores below 2 count as no fit.
    int best = 2;
    for (const TTestMessage& message : *this) {
        const int score = message.Score(item);
        if (score >= best) {
            chosen = &message;
            best = score;
        }
    }
    return chosen;
}

}  // namespace zelmora
