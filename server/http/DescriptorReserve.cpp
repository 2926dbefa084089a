/*
 * Turns the process's open-file limit into the line that Spares compares descriptors with: a limit
 * of 1024 gives 768. The line is fixed at construction, so RaiseLimit must run before it to count.
 */
#include "server/http/DescriptorReserve.h"

#include <algorithm>

namespace zelmora::http {

namespace {

rlim_t CurrentLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1024 * 1024;
    return limit.rlim_cur;
}

}  // namespace

DescriptorReserve::DescriptorReserve() : DescriptorReserve(CurrentLimit()) {}

// A limit too small for the reserve still lets half of it to connections.
DescriptorReserve::DescriptorReserve(rlim_t openFileLimit)
    : line_(openFileLimit > 2 * kReserved ? openFileLimit - kReserved : openFileLimit / 2)
{
}

// For 1000 connections: 2 * 1000 + 256 = 2256.
rlim_t DescriptorReserve::Needed(std::size_t maxConnections) { return 2 * maxConnections + kReserved; }

rlim_t DescriptorReserve::RaiseLimit(rlim_t needed)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return CurrentLimit();
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    // Read afresh, so a raise that failed or stopped at the hard limit shows in the result.
    return CurrentLimit();
}

}  // namespace zelmora::http
