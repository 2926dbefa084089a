/*
 * Turns the raw times of a load phase into its figures: percentiles, the login wave, and the rates
 * of page turns in two windows. The functions keep no state and can be called in any order. Both
 * windows open when the last examinee got his first page. The late part takes turns by their start
 * alone and runs to the last of their ends, while the steady part closes when the first examinee
 * leaves and needs whole turns.
 */
#include "PhaseFigures.h"

#include <algorithm>
#include <limits>

namespace zelmora::load {

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    // The rank is rounded down, with no interpolation: for ten values and 0.95 it is 8.55, so the
    // ninth smallest is returned. `fraction` must lie between 0 and 1. nth_element reorders the
    // values, which is why they are taken as a copy.
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

LatencySummary Summarise(const std::vector<double>& micros)
{
    if (micros.empty())
        return {};
    // Sorted once, since several ranks are read from it; they follow the same rounding as
    // Percentile.
    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&sorted](double fraction) {
        return sorted[static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1))] / 1000;
    };
    return {sorted.size(), at(0.5), at(0.95), at(0.99), sorted.back() / 1000};
}

LoginWave FindLoginWave(const std::vector<LoginTimes>& logins)
{
    LoginWave wave;
    wave.from = std::numeric_limits<double>::infinity();
    for (const LoginTimes& login : logins) {
        // Counted before the check below, so busy answers to an examinee who never got in are
        // included.
        wave.busyAnswers += login.busyAnswers;
        wave.busyExaminees += login.busyAnswers > 0 ? 1 : 0;
        if (!login.posted || !login.answered)
            continue;
        ++wave.logins;
        wave.from = std::min(wave.from, *login.posted);
        wave.to = std::max(wave.to, *login.answered);
        wave.waitMicros.push_back((*login.answered - *login.posted) * 1e6);
    }
    if (wave.logins == 0) {
        // Infinity was only the starting point for the minimum and must not reach the caller.
        wave.from = 0;
        return wave;
    }
    if (wave.to > wave.from)
        wave.perSecond = static_cast<double>(wave.logins) / (wave.to - wave.from);
    return wave;
}

LatePart FindLatePart(const std::vector<ExamineeTimes>& examinees, const std::vector<TurnTimes>& turns)
{
    LatePart part;
    for (const ExamineeTimes& examinee : examinees) {
        // Examinees without a first page are left out. If nobody has one, `from` stays 0.
        if (examinee.running)
            part.from = std::max(part.from, *examinee.running);
    }
    part.to = part.from;
    for (const TurnTimes& turn : turns) {
        if (turn.start >= part.from) {
            ++part.turns;
            part.to = std::max(part.to, turn.end);
        }
    }
    if (part.to > part.from)
        part.turnsPerSecond = static_cast<double>(part.turns) / (part.to - part.from);
    return part;
}

SteadyPart FindSteadyPart(const std::vector<ExamineeTimes>& examinees, const std::vector<TurnTimes>& turns,
                          const std::vector<double>& latency)
{
    SteadyPart part;
    double firstLeft = std::numeric_limits<double>::infinity();
    // One who failed before his first page never joins the crowd, so he neither ends nor starts the part.
    for (const ExamineeTimes& examinee : examinees) {
        if (!examinee.running)
            continue;
        firstLeft = std::min(firstLeft, examinee.left);
        ++part.running;
        part.allRunning = std::max(part.allRunning.value_or(0), *examinee.running);
    }
    // On this return `from` and `to` are both 0, so Empty() is true, though `running` and
    // `allRunning` may be filled in. Past it the length is above zero and can be divided by.
    if (!part.allRunning || !(firstLeft > *part.allRunning))
        return part;
    part.from = *part.allRunning;
    part.to = firstLeft;
    for (std::size_t i = 0; i < turns.size() && i < latency.size(); ++i) {
        // With first pages at 1 s and 3 s and departures at 10 s and 12 s, the part is 3 to 10 s.
        // A turn from 9.5 to 10.2 s is dropped here; 14 whole turns give 2 per second.
        if (turns[i].start >= part.from && turns[i].end <= part.to)
            part.latency.push_back(latency[i]);
    }
    part.turnsPerSecond = static_cast<double>(part.latency.size()) / (part.to - part.from);
    return part;
}

}  // namespace zelmora::load
