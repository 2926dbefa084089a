#pragma once

#include <libxslt/xsltInternals.h>

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace zelmora {

// Stops the transformations that run past their deadline. One thread watches all of them, asleep
// until the earliest deadline, or for a second when that is later; a stopped transformation ends
// at its next instruction or XPath step and fails.
class TTransformWatchdog {
    struct Entry {
        std::chrono::steady_clock::time_point deadline;
        xsltTransformContext* context;
        bool stopped = false;
    };

public:
    // Watches one transformation while it lives; it must go before its context is freed.
    class TWatch {
    public:
        TWatch(TTransformWatchdog& watchdog, std::list<Entry>::iterator entry) : watchdog_(watchdog), entry_(entry) {}
        TWatch(const TWatch&) = delete;
        TWatch& operator=(const TWatch&) = delete;
        ~TWatch() { watchdog_.Forget(entry_); }

    private:
        TTransformWatchdog& watchdog_;
        std::list<Entry>::iterator entry_;
    };

    TTransformWatchdog();
    TTransformWatchdog(const TTransformWatchdog&) = delete;
    TTransformWatchdog& operator=(const TTransformWatchdog&) = delete;
    ~TTransformWatchdog();

    [[nodiscard]] TWatch Watch(xsltTransformContext* context, std::chrono::steady_clock::time_point deadline);

private:
    // The longest the thread sleeps.
    static constexpr std::chrono::seconds kIdleLook{1};

    void Forget(std::list<Entry>::iterator entry);
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::list<Entry> running_;
    // When the thread looks next.
    std::chrono::steady_clock::time_point wakeAt_ = std::chrono::steady_clock::time_point::min();
    bool ending_ = false;
    // Last: started once the members it uses exist.
    std::thread thread_;
};

}  // namespace zelmora
