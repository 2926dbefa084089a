#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelmora::load {

// One examinee's page turns as the server answered them, to tell after he came back (the server
// killed and started again, he logged in again) whether the server kept every turn it answered.
// A page is named by the question it asks.
//
// A turn the server answered must never show again: its page coming back loses that turn and
// every one answered after it (he answers them all again). A post
// that got no answer may or may not have been taken: its page showing again is a turn sent again,
// the page after it a turn taken though unanswered; neither is lost.
class TurnLedger {
public:
    // The post of the answers of `page` goes out.
    void Posted(std::string page);
    // Its answer (the redirect to the next page) came.
    void Answered();
    // He is back in his run and sees `page` (empty: the end page).
    void CameBackTo(const std::string& page);
    // He is back, and his run has ended meanwhile.
    void CameBackEnded();

    struct Counts {
        int lost = 0;
        int sentAgain = 0;
        int takenUnanswered = 0;
    };
    const Counts& Turns() const { return counts_; }

private:
    // In the order he turned them.
    std::vector<std::string> answered_;
    std::optional<std::string> unanswered_;
    Counts counts_;
};

}  // namespace zelmora::load
