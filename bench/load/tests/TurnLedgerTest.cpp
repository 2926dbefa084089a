/*
 * Checks the count of lost, repeated and silently taken turns by playing short stories of one
 * examinee. Walk feeds the steps of a story to a new ledger in order and returns its counts, which
 * the table compares with the expected ones. The order of the steps matters, since what a return
 * means depends on the posts and answers before it.
 */
#include "TurnLedger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora::load {
namespace {

// One examinee's road told in steps: "post q" (the answers of page q go out), "ok" (they were
// answered), "back q" (he logged in again and sees page q), "ended" (he came back to an ended run).
TurnLedger::Counts Walk(const std::vector<std::string>& steps)
{
    TurnLedger ledger;
    for (const std::string& step : steps) {
        // Both prefixes are five characters long, so the rest of the step is the page. A step of
        // an unknown kind is passed over, so a misspelt one would change the story without an
        // error.
        if (step.starts_with("post "))
            ledger.Posted(step.substr(5));
        else if (step == "ok")
            ledger.Answered();
        else if (step.starts_with("back "))
            ledger.CameBackTo(step.substr(5));
        else if (step == "ended")
            ledger.CameBackEnded();
    }
    return ledger.Turns();
}

TEST(TurnLedgerTest, TellsLostTurnsFromPostsSentAgain)
{
    struct Case {
        const char* what;
        std::vector<std::string> steps;
        int lost, sentAgain, takenUnanswered;
    };
    // In the story back to the start, pages 1 and 2 were answered and 3 was not. Returning to 1
    // loses two turns, and the open post of 3 is dropped without being counted.
    const Case cases[] = {
        {"killed while he read page 3", {"post 1", "ok", "post 2", "ok", "back 3"}, 0, 0, 0},
        {"post unanswered and not taken", {"post 1", "ok", "post 2", "back 2", "post 2", "ok"}, 0, 1, 0},
        {"post unanswered but taken", {"post 1", "ok", "post 2", "back 3"}, 0, 0, 1},
        {"answered post forgotten", {"post 1", "ok", "post 2", "ok", "back 2"}, 1, 0, 0},
        {"answered posts forgotten back to the start", {"post 1", "ok", "post 2", "ok", "post 3", "back 1"}, 2, 0, 0},
        {"lost turns answered again, then the next answered",
         {"post 1", "ok", "post 2", "ok", "back 1", "post 1", "ok", "post 2", "ok", "post 3", "ok"}, 2, 0, 0},
        {"the last post taken, run ended", {"post 1", "ok", "post 2", "ended"}, 0, 0, 1},
        {"came back twice", {"post 1", "back 1", "post 1", "ok", "post 2", "back 2", "post 2", "ok"}, 0, 2, 0},
        {"the page after an answered post lost on the way", {"post 1", "ok", "back 2"}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TurnLedger::Counts counts = Walk(c.steps);
        EXPECT_EQ(counts.lost, c.lost) << c.what;
        EXPECT_EQ(counts.sentAgain, c.sentAgain) << c.what;
        EXPECT_EQ(counts.takenUnanswered, c.takenUnanswered) << c.what;
    }
}

}  // namespace
}  // namespace zelmora::load
