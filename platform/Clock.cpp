/*
 * Supplies the time of day and monotonic readings, either live or from values fixed by hand, and
 * converts and formats times in the local zone. One shared Clock holds the fixed state in atomics;
 * Now and Monotonic look at the flag first and fall back to the system clocks. Fix, Advance and
 * Release switch between the two modes.
 */
#include "platform/Clock.h"

#include <cstdio>
#include <ctime>

namespace zelmora {

Clock& Clock::Instance()
{
    static Clock instance;
    return instance;
}

TimePoint Clock::Now() const
{
    if (fixed_.load())
        return TimePoint(TimePoint::duration(fixedAt_.load()));
    return std::chrono::time_point_cast<TimePoint::duration>(std::chrono::system_clock::now());
}

SteadyPoint Clock::Monotonic() const
{
    if (fixed_.load())
        return SteadyPoint(SteadyPoint::duration(fixedSteady_.load()));
    return std::chrono::steady_clock::now();
}

void Clock::Fix(TimePoint at)
{
    // Only the first fix takes a monotonic reading. Fixing again moves the time of day alone, so
    // measured durations do not jump.
    if (!fixed_.load())
        fixedSteady_.store(std::chrono::steady_clock::now().time_since_epoch().count());
    fixedAt_.store(at.time_since_epoch().count());
    // The flag is set last, so a thread that sees it on a first fix finds both values already
    // stored.
    fixed_.store(true);
}

void Clock::Advance(std::chrono::seconds by)
{
    // Read before Fix, which on a running clock takes its own monotonic reading; the sum computed
    // here then replaces it. Advancing a running clock therefore also leaves it fixed.
    const SteadyPoint steady = Monotonic() + by;
    Fix(Now() + by);
    fixedSteady_.store(steady.time_since_epoch().count());
}

void Clock::Release() { fixed_.store(false); }

ClockReading ReadDuration(std::chrono::seconds duration)
{
    const long long total = duration.count() > 0 ? duration.count() : 0;
    // 90061 seconds give 25 hours, 1 minute and 1 second; hours run past 24.
    return {total / 3600, static_cast<int>(total / 60 % 60), static_cast<int>(total % 60)};
}

std::string TwoDigits(long long value)
{
    // The longest long long takes 20 characters with its sign, plus the ending zero. Larger values
    // are not cut: 123 stays "123".
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}

LocalDateTime ToLocal(TimePoint at)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm parts{};
    // Fills the caller's own structure, unlike localtime, whose shared result another thread could
    // overwrite.
    localtime_r(&seconds, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

TimePoint FromLocal(const LocalDateTime& local)
{
    std::tm parts{};
    parts.tm_year = local.year - 1900;
    parts.tm_mon = local.month - 1;
    parts.tm_mday = local.day;
    parts.tm_hour = local.hour;
    parts.tm_min = local.minute;
    parts.tm_sec = local.second;
    // A negative value makes mktime work out whether daylight saving applies on that date; 0 would
    // read summer times as standard time.
    parts.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&parts));
}

std::string FormatStoredTime(TimePoint at)
{
    const LocalDateTime local = ToLocal(at);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.year, local.month, local.day,
                  local.hour, local.minute, local.second);
    return text;
}

}  // namespace zelmora
