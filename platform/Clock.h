#pragma once

#include <atomic>
#include <chrono>
#include <string>

namespace zelmora {

using TimePoint = std::chrono::system_clock::time_point;
// A reading of the monotonic clock: only differences between two readings mean anything.
using SteadyPoint = std::chrono::steady_clock::time_point;

// A point in time broken down in the machine's local time zone.
struct LocalDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The programs' one clock. Tests fix it and move it by hand, so pages and file names are exact.
// Besides the time of day it gives monotonic readings, which measure time spent: they never jump
// when the system's time is set. Fixing the clock fixes both; advancing moves both alike.
class Clock {
public:
    static Clock& Instance();

    TimePoint Now() const;
    SteadyPoint Monotonic() const;
    void Fix(TimePoint at);
    void Advance(std::chrono::seconds by);
    void Release();
    // Fixed by a test: time moves only when the test says so.
    bool IsFixed() const { return fixed_.load(); }

private:
    Clock() = default;

    std::atomic<bool> fixed_{false};
    std::atomic<TimePoint::rep> fixedAt_{0};
    std::atomic<SteadyPoint::rep> fixedSteady_{0};
};

// A duration as shown on pages and in results: whole hours (not wrapped at a day), minutes and
// seconds; a negative duration shows as zero.
struct ClockReading {
    long long hours = 0;
    int minutes = 0;
    int seconds = 0;
};
ClockReading ReadDuration(std::chrono::seconds duration);
// Decimal with a "0" in front below 10, as dates and times are written in pages.
std::string TwoDigits(long long value);

LocalDateTime ToLocal(TimePoint at);
TimePoint FromLocal(const LocalDateTime& local);
// "YYYY-MM-DD HH:MM:SS" in local time: how points in time are stored in the database.
std::string FormatStoredTime(TimePoint at);

}  // namespace zelmora
