#pragma once

#include "Browser.h"
#include "PhaseFigures.h"
#include "TurnLedger.h"

#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace zelmora::load {

// How the examinees of a phase behave: a random think time before each page turn (uniform in
// [thinkMin, thinkMax] seconds, from an engine of each examinee's own seeded with `seed` and his
// number), and their logins spread evenly over `startWave` seconds (0: all at once). With
// `comesBack`, an examinee whose request gets no answer (the server is gone) tries again, as a
// browser's user would, until the server answers, logs in again and goes on from the page it
// shows him; without it, that is a failure. With `beginTogether`, each waits on his first page
// until every examinee has his, as a class told to begin at once: the page turns then run with no
// login beside them.
struct Pace {
    double thinkMin = 0;
    double thinkMax = 0;
    unsigned seed = 1;
    double startWave = 0;
    bool comesBack = false;
    bool beginTogether = false;
    // All from one address, this percent of them mistyping the password first (-1: every thousand
    // connections from an address of their own, nobody mistyping).
    int hallMistyped = -1;
};

// What every examinee of a phase shares.
struct Classroom {
    unsigned short port = 0;
    int testId = 0;
    int examinees = 0;
    Pace pace;
    std::chrono::steady_clock::time_point began;
    // The examinees who do not have their first page yet and have not failed before it.
    const std::atomic<int>* starting = nullptr;
};

// One examinee on his own kept-alive connection: logs in, starts the test, then answers every page
// (POST /testinput with the page's fields and CMD/NEXT, GET /testview) until the run's end page.
// What he did is read from the members once Run is done.
class Examinee {
public:
    // `running` is called once, when he has his first test page or has failed before it.
    Examinee(boost::asio::any_io_executor executor, const Classroom& room, int index, std::function<void()> running);

    boost::asio::awaitable<void> Run();

    Browser browser;
    // Microseconds of each page turn (the post and the page after it; think time not counted),
    // and when each began and ended.
    std::vector<double> turns;
    std::vector<TurnTimes> times;
    // Microseconds from connecting to his first test page.
    std::optional<double> startLatency;
    ExamineeTimes road;
    // His first test page, kept for the first examinee of the phase only.
    std::string firstPage;
    std::string failure;

    // Each time he lost the server: seconds from the failed request to his page after logging in
    // again, and when he was last back, in seconds from the phase's start.
    std::vector<double> away;
    std::optional<double> lastBack;
    // He came back to find his run ended (the last page's post had been taken).
    bool endedAway = false;
    // His page turns that the server answered first that his answers were not saved yet (the
    // journal could not write), and the pages that said so.
    int turnsSavedLate = 0;
    int waitingPages = 0;
    // His first login: from its first post to the answer that let him in, the busy server's
    // answers and the waits they asked for included.
    LoginTimes login;
    TurnLedger ledger;

private:
    boost::asio::awaitable<void> EnterRun(bool again);
    // Posts the login form until the server takes it up: while it answers that it is busy, he
    // waits as long as it asks and posts again, as a browser's user would. Returns the last answer.
    boost::asio::awaitable<Browser::Answer> PostLogin(std::string form, bool first);
    boost::asio::awaitable<void> AnswerPages();
    // His run's page: while the server says his answers are not saved yet, the page asks again
    // a moment later, as its refresh does.
    boost::asio::awaitable<std::string> RunPage();
    boost::asio::awaitable<void> Pause(double seconds);
    double Since() const;

    const Classroom& room_;
    int index_;
    std::function<void()> running_;
    boost::asio::steady_timer timer_;
    std::mt19937 engine_;
    std::string page_;
    // The server has answered his start of the test (or sent him back into the run).
    bool started_ = false;
    int pages_ = 0;
};

}  // namespace zelmora::load
