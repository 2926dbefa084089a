#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace zelmora::load {

// Another program holding the database's write lock for a while, as a console that compacts the
// database or a backup would: on a thread of its own it waits `after`, takes the lock with
// "BEGIN IMMEDIATE", holds it for `hold` and lets it go. Joined on destruction.
class DatabaseLock {
public:
    DatabaseLock(std::filesystem::path file, std::chrono::seconds after, std::chrono::seconds hold);
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;
    ~DatabaseLock();

    // When the lock was held; known once it has been let go (Join). Empty after a failure.
    std::optional<std::chrono::steady_clock::time_point> taken;
    std::optional<std::chrono::steady_clock::time_point> released;
    std::string failure;

    void Join();

private:
    void Hold(std::chrono::seconds after, std::chrono::seconds hold);

    std::filesystem::path file_;
    std::thread thread_;
};

}  // namespace zelmora::load
