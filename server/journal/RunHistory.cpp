#include "server/journal/RunHistory.h"

#include <algorithm>
#include <map>
#include <set>

namespace zelmora::journal {

namespace {

bool EndsRun(TMoveKind kind) { return kind == TMoveKind::UserStop || kind == TMoveKind::TimeOut; }

}  // namespace

TLeftRuns UnstoredRuns(const std::vector<TRunRecord>& records)
{
    struct TOpen {
        std::size_t order = 0;
        TRunHistory history;
        std::int64_t clockMillis = 0;
        // Where the run's last record lies among the records.
        std::size_t at = 0;
        // Its last record says a server could not take it up: no server's time after it counts.
        bool kept = false;
    };
    std::map<std::uint64_t, TOpen> open;
    std::set<std::uint64_t> withoutStart;
    std::int64_t lastHeartbeat = 0;
    // Where the last heartbeat lies; 0: none. Only a heartbeat after a run's last record tells of
    // its time: one before it may come from an earlier server, whose clock means nothing now.
    std::size_t beatAt = 0;
    std::size_t order = 0;
    std::size_t at = 0;
    for (const TRunRecord& record : records) {
        ++at;
        switch (record.RecordType) {
        case TRunRecord::Type::Start: {
            TOpen& run = open[record.RunId];
            run = TOpen{order++, TRunHistory{record.Start, {}, 0}, record.ClockMillis, at};
            withoutStart.erase(record.RunId);
            break;
        }
        case TRunRecord::Type::Move: {
            const auto found = open.find(record.RunId);
            if (found == open.end()) {
                withoutStart.insert(record.RunId);
                break;
            }
            TOpen& run = found->second;
            TRunHistory& history = run.history;
            const TRunMove& move = record.Move;
            history.UsedMillis = move.UsedMillis;
            run.clockMillis = record.ClockMillis;
            run.at = at;
            run.kept = move.Kind == TMoveKind::Kept;
            if (move.Number != 0 && move.Number != history.LastNumber + 1)
                history.Lost = true;
            history.LastNumber = std::max(history.LastNumber, move.Number);
            if (history.Lost) {
                history.EndedAfterLoss = history.EndedAfterLoss || EndsRun(move.Kind);
                break;
            }
            if (move.Kind != TMoveKind::Resumed && move.Kind != TMoveKind::Kept)
                history.Moves.push_back(move);
            break;
        }
        case TRunRecord::Type::Stored:
            open.erase(record.RunId);
            withoutStart.erase(record.RunId);
            break;
        case TRunRecord::Type::Heartbeat:
            lastHeartbeat = record.ClockMillis;
            beatAt = at;
            break;
        case TRunRecord::Type::Owner: break;
        }
    }
    std::vector<TOpen*> ordered;
    for (auto& [id, run] : open) {
        if (beatAt > run.at && !run.kept)
            run.history.UsedMillis += std::max<std::int64_t>(0, lastHeartbeat - run.clockMillis);
        ordered.push_back(&run);
    }
    std::sort(ordered.begin(), ordered.end(), [](const TOpen* a, const TOpen* b) { return a->order < b->order; });
    TLeftRuns left;
    left.Runs.reserve(ordered.size());
    for (TOpen* run : ordered)
        left.Runs.push_back(std::move(run->history));
    left.WithoutStart.assign(withoutStart.begin(), withoutStart.end());
    return left;
}

}  // namespace zelmora::journal
