#pragma once

#include "platform/Database.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <thread>

namespace zelmora {

class TServerLog;

// Replaces the passwords that a database of an older version keeps as typed (or that somebody
// wrote in by hand) by their hashes, so that the file keeps no password readable. Hashing takes a
// few milliseconds a user, minutes for a big school, so it runs in the background after start:
// the server answers at once, and a user whose password is not hashed yet logs in with it all the
// same (MatchLogin). A password that can never be hashed (a NUL, more than the library takes)
// becomes the hash of one nobody knows, until the administrator sets one.
class TPlainPasswords {
public:
    // Starts the work on a thread and a connection of its own; its end, or a failure, goes to `log`.
    TPlainPasswords(std::filesystem::path databaseFile, TServerLog& log);
    TPlainPasswords(const TPlainPasswords&) = delete;
    TPlainPasswords& operator=(const TPlainPasswords&) = delete;
    // Stops at the next user, leaving the rest for the next start.
    ~TPlainPasswords();

    // True once every password is hashed, or the work has failed or been stopped.
    bool Finished() const { return finished_; }

    // Users hashed per change of the database.
    static constexpr int kBatch = 100;
    // Hashes the plain passwords of the database, a batch of users per change; a password changed
    // meanwhile by somebody else stays as it is. Stops early when `stop` is requested. Returns how
    // many were hashed. Raises DatabaseError when a batch cannot be stored; that batch changes nothing.
    static int Convert(db::Database& database, std::stop_token stop = {});

private:
    void Run(std::stop_token stop);

    std::filesystem::path file_;
    TServerLog& log_;
    std::atomic<bool> finished_ = false;
    std::jthread worker_;
};

}  // namespace zelmora
