#include "server/journal/RunHistory.h"

#include <algorithm>
#include <map>

namespace zelmora::journal {

std::vector<TRunHistory> UnstoredRuns(const std::vector<TRunRecord>& records)
{
    struct TOpen {
        std::size_t order = 0;
        TRunHistory history;
        std::int64_t clockMillis = 0;
        // Where the run's last record lies among the records.
        std::size_t at = 0;
    };
    std::map<std::uint64_t, TOpen> open;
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
            break;
        }
        case TRunRecord::Type::Move: {
            const auto found = open.find(record.RunId);
            if (found == open.end())
                break;
            TOpen& run = found->second;
            run.history.UsedMillis = record.Move.UsedMillis;
            run.clockMillis = record.ClockMillis;
            run.at = at;
            if (record.Move.Kind != TMoveKind::Resumed)
                run.history.Moves.push_back(record.Move);
            break;
        }
        case TRunRecord::Type::Stored: open.erase(record.RunId); break;
        case TRunRecord::Type::Heartbeat:
            lastHeartbeat = record.ClockMillis;
            beatAt = at;
            break;
        }
    }
    std::vector<TOpen*> ordered;
    for (auto& [id, run] : open) {
        if (beatAt > run.at)
            run.history.UsedMillis += std::max<std::int64_t>(0, lastHeartbeat - run.clockMillis);
        ordered.push_back(&run);
    }
    std::sort(ordered.begin(), ordered.end(), [](const TOpen* a, const TOpen* b) { return a->order < b->order; });
    std::vector<TRunHistory> runs;
    runs.reserve(ordered.size());
    for (TOpen* run : ordered)
        runs.push_back(std::move(run->history));
    return runs;
}

}  // namespace zelmora::journal
