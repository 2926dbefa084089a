#pragma once

#include "server/host/tests/ChildProcess.h"
#include "server/tests/CommandServer.h"

#include <filesystem>
#include <memory>
#include <string>

namespace zelmora::testing {

// The page as the examinee reads it: without the clock, which moves, and the token of the session,
// which is another after he logs in again.
std::string AsRead(const std::string& page);
// The seconds left that the page's countdown starts from; -1 without one.
int SecondsLeft(const std::string& page);
// The page's answers as an examinee gives them: the first choice of each question, every box
// ticked, and "4" typed (or chosen) wherever something is typed or chosen from a list.
http::FieldList FirstChoices(const std::string& page);

// relaybrook started from the assembled program, as a person starts it, on a program folder with
// a real database and examinees in their tests over HTTP; then stopped or killed in the middle.
class RelaybrookRun : public CommandServer {
protected:
    RelaybrookRun();

    // Starts relaybrook on the program folder (another one when given) and waits until it serves.
    void Launch(const std::filesystem::path& programs = {});
    Browser Open() const { return Browser(port_); }
    int AddRunTest(const std::string& folder, TViewRunMode mode, int seconds, const std::string& content = {});
    // Answers the page with its first choices, and moves on unless told not to.
    void Answer(Browser& browser, bool move = true);
    // Answers every page until the end page shows.
    void Finish(Browser& browser);
    // The run journal's file.
    std::filesystem::path JournalFile() const { return Programs() / "data/journal/runs.journal"; }

    unsigned short port_ = 0;
    std::unique_ptr<ChildProcess> server_;
};

}  // namespace zelmora::testing
