#pragma once

#include "platform/Clock.h"

#include <soci/soci.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace zelmora {

// The figures of one stored result, as the results pages and the console's result lists show them.
struct TSummaryRec {
    LocalDateTime BeginDate;
    int SectCount = 0;
    int SectAnswered = 0;
    int QuestCount = 0;
    int QuestAnswered = 0;
    std::chrono::seconds TotalTime{0};  // 0: no time limit
    std::chrono::seconds PassTime{0};
    std::chrono::seconds LeftTime{0};
    int MaxRating = 0;
    int Rating = 0;
    int Percent = 0;
    std::string Mark;
};

// The leading columns of every query that reads results, Reports named r; a query appends its own
// columns after them, from index kSummaryColumnCount on.
inline constexpr const char* kSummaryColumns =
    "r.BEGDATE,r.QUESTCOUNT,r.QANSWERED,r.SECTCOUNT,r.SANSWERED,r.TIMESPEND,r.MAXRATING,r.RATING,r.RPERCENT,"
    "r.MARK,r.TESTTIME";
inline constexpr std::size_t kSummaryColumnCount = 11;

// The summary held by the leading kSummaryColumns of a row; the time left is never below 0.
TSummaryRec SummaryAt(const soci::row& row);

// The leading kSummaryColumns read as typed values, a NULL as 0 or empty.
struct TSummaryColumns {
    std::string_view BeginDate;
    long long QuestCount = 0, QuestAnswered = 0, SectCount = 0, SectAnswered = 0, PassTime = 0, MaxRating = 0,
              Rating = 0, Percent = 0;
    std::string_view Mark;
    long long TotalTime = 0;
};
TSummaryRec SummaryOf(const TSummaryColumns& columns);

}  // namespace zelmora
