#pragma once

#include "platform/Clock.h"

#include <soci/soci.h>

#include <chrono>
#include <cstddef>
#include <string>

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

}  // namespace zelmora
