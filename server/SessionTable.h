#pragma once

#include "server/RunningTest.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelmora {

// One line of the session table: the user, the HTTP session he is bound to (empty once another
// binding took it), and his test session, which lives as long as the line. The table's owner
// guards SessionId with the table; Lock serialises the requests of the line's user, and guards
// Test.
struct TSessionLine {
    std::string SessionId;
    int UserId = 0;
    std::unique_ptr<TRunningTest> Test;
    mutable std::mutex Lock;
};

// Binds HTTP sessions to users and to their running tests. At most one line per user: logging in
// again moves it, running test and all, to the new session. A line may outlive its session (the
// server keeps one whose run goes on) and is dropped when the server says so.
//
// Not thread-safe: the server uses it under a lock of its own. A line is shared, so that a request
// still serving it keeps it alive after the table dropped it.
class TSessionTable {
public:
    using TTestFactory = std::function<std::unique_ptr<TRunningTest>(int userId)>;

    explicit TSessionTable(TTestFactory makeTest);
    TSessionTable(const TSessionTable&) = delete;
    TSessionTable& operator=(const TSessionTable&) = delete;

    // The line bound to the session, or null.
    TSessionLine* Find(std::string_view sessionId);
    // The user's line, or null.
    TSessionLine* FindUser(int userId);
    // The line bound to the session, shared; null when there is none.
    std::shared_ptr<TSessionLine> Share(std::string_view sessionId);

    // The user's line moves to the session; a user without one gets a new line with a test
    // session of his own. A line that the session was bound to before loses it.
    TSessionLine& BindUser(int userId, const std::string& sessionId);

    // A line bound to no session for the user, with his test session, until he logs in; a line he
    // had goes. For runs that the server takes up from its journal at start.
    void Adopt(int userId, std::unique_ptr<TRunningTest> test);

    // Drops the session's line with its test session; a run still going is not recorded.
    void Remove(std::string_view sessionId);
    // Drops every line that `drop` picks, with its test session.
    void RemoveIf(const std::function<bool(const TSessionLine&)>& drop);

    // The session's line stays, bound to no session, until its user logs in again.
    void Detach(std::string_view sessionId);

    // Every line, in the order the users first logged in.
    void ForEach(const std::function<void(TSessionLine&)>& visit);
    // Every line, shared, in the same order.
    std::vector<std::shared_ptr<TSessionLine>> Lines() const { return lines_; }
    std::size_t Count() const { return lines_.size(); }

private:
    void Unbind(TSessionLine& line);

    TTestFactory makeTest_;
    std::vector<std::shared_ptr<TSessionLine>> lines_;
    std::unordered_map<std::string, std::shared_ptr<TSessionLine>> bySession_;
    std::unordered_map<int, std::shared_ptr<TSessionLine>> byUser_;
};

}  // namespace zelmora
