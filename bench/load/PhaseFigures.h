#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace zelmora::load {

// The value at `fraction` (0.5 for the median) of the sorted values; 0 for none.
double Percentile(std::vector<double> values, double fraction);

// Percentiles of a set of latencies, in milliseconds (the set is in microseconds).
struct LatencySummary {
    std::size_t count = 0;
    double p50 = 0;
    double p95 = 0;
    double p99 = 0;
    double max = 0;
};

LatencySummary Summarise(const std::vector<double>& micros);

// One examinee's road through a phase, in seconds from the phase's start.
struct ExamineeTimes {
    // When his first test page arrived; empty when he never got that far.
    std::optional<double> running;
    // When he was done (the end page, or a failure).
    double left = 0;
};

// An examinee's first login, in seconds from the phase's start: when he first posted it, and when
// the answer that let him in came (busy answers and the waits they asked for in between).
struct LoginTimes {
    std::optional<double> posted;
    std::optional<double> answered;
    int busyAnswers = 0;
};

// The logins of a phase's start wave: how many got in, from the first post to the last answer that
// let one in, their rate over that time, and each one's wait in microseconds.
struct LoginWave {
    std::size_t logins = 0;
    double from = 0;
    double to = 0;
    double perSecond = 0;
    std::vector<double> waitMicros;
    // Busy answers, and the examinees who got at least one.
    int busyAnswers = 0;
    int busyExaminees = 0;
};

LoginWave FindLoginWave(const std::vector<LoginTimes>& logins);

// One page turn: when the post went out and when the page after it arrived, in seconds from the
// phase's start.
struct TurnTimes {
    double start = 0;
    double end = 0;
};

// The steady part of a phase: from the moment the last examinee got his first page until the
// first one left, among those who got a first page at all. Empty when nobody got running, or when
// somebody left before the last one ran.
struct SteadyPart {
    // When every examinee that got running at all was running.
    std::optional<double> allRunning;
    int running = 0;
    double from = 0;
    double to = 0;
    // The turns that began and ended inside the part, and their rate over its length.
    std::vector<double> latency;
    double turnsPerSecond = 0;

    bool Empty() const { return to <= from; }
};

// The page turns that began once every examinee who got running at all was running, and their rate
// from then until the last of them ended: with no think time, the rate of page turns alone, with
// no login beside them.
struct LatePart {
    std::size_t turns = 0;
    double from = 0;
    double to = 0;
    double turnsPerSecond = 0;
};

LatePart FindLatePart(const std::vector<ExamineeTimes>& examinees, const std::vector<TurnTimes>& turns);

// `turns` and `latency` run in step: one latency in microseconds per turn.
SteadyPart FindSteadyPart(const std::vector<ExamineeTimes>& examinees, const std::vector<TurnTimes>& turns,
                          const std::vector<double>& latency);

}  // namespace zelmora::load
