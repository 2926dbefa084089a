#pragma once

#include <mutex>
#include <shared_mutex>

namespace zelmora::http {

// The way in for threads outside the server (the run journal's, the recorder's) that wake held
// answers: it lets them post to a connection until the server stops, and none after, so that no
// wake-up reaches an io_context that is gone. Thread-safe; wake-ups pass side by side.
class WakeGate {
public:
    // Runs `pass` unless the gate is closed, never while it closes.
    template <class Pass>
    void Through(Pass&& pass)
    {
        const std::shared_lock lock(mutex_);
        if (open_)
            pass();
    }
    // Once the gate is closed, no wake-up is in a connection's executor but those already posted.
    void Close()
    {
        const std::unique_lock lock(mutex_);
        open_ = false;
    }

private:
    std::shared_mutex mutex_;
    bool open_ = true;
};

}  // namespace zelmora::http
