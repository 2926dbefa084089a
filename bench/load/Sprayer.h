#pragma once

#include "Browser.h"

#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <optional>
#include <string>

namespace zelmora::load {

// One pupil of the hall, at the hall's address, trying made-up logins with a wrong password as
// fast as the server answers. With `newPages`, a script of his runs `lanes` browsers at once, and
// whenever one is told to wait it opens the login page anew without a cookie (a new session) and
// goes on from there; without it, he keeps his one page and tries again a fifth of a second after
// each refusal.
struct SprayPlan {
    int guesses = 0;
    bool newPages = true;
    int lanes = 50;
};

// What the sprayer got: guesses the server checked (answered as a wrong password), refusals of
// his browser or account, login pages refused to his address, and when he was first refused.
struct SprayResult {
    int attempts = 0;
    int guesses = 0;
    int refused = 0;
    int pagesRefused = 0;
    int busy = 0;
    double seconds = 0;
    std::optional<double> firstRefusal;
    // Guesses checked after he was first refused.
    int guessesSlowed = 0;
    // When his address was first refused a login page, and the guesses checked after.
    std::optional<double> firstPageRefusal;
    int guessesPastAddress = 0;
    std::string failure;
};

class Sprayer {
public:
    // What he gets goes to `result` as it comes, so that it stays when the client cuts him off.
    Sprayer(boost::asio::any_io_executor executor, unsigned short port, SprayPlan plan, SprayResult& result);

    // Sprays until his guesses are all checked or `stop` is set. The lanes of one result run on
    // one strand.
    boost::asio::awaitable<void> Run(const std::atomic<bool>& stop);

private:
    // Opens the login page on a new connection without a cookie; false when the address must wait.
    boost::asio::awaitable<bool> OpenPage();
    boost::asio::awaitable<void> Pause(double seconds);

    SprayResult& result_;
    boost::asio::any_io_executor executor_;
    unsigned short port_;
    SprayPlan plan_;
    boost::asio::steady_timer timer_;
    std::optional<Browser> browser_;
    std::string token_;
};

}  // namespace zelmora::load
