#pragma once

#include <iosfwd>
#include <mutex>
#include <string_view>

namespace zelmora {

// The server's log: whole lines, each written at once, from any thread. The server keeps no log
// file of its own; the stream is its standard error, which systemd's journal takes.
class TServerLog {
public:
    explicit TServerLog(std::ostream& out) : out_(out) {}
    TServerLog(const TServerLog&) = delete;
    TServerLog& operator=(const TServerLog&) = delete;

    // Writes "relaybrook: " + text as one line.
    void Line(std::string_view text);

    // Runs `read` on the stream while no line is being written (tests read what was logged).
    template <class Read>
    void WithStream(Read read)
    {
        std::lock_guard lock(mutex_);
        read(out_);
    }

private:
    std::mutex mutex_;
    std::ostream& out_;
};

}  // namespace zelmora
