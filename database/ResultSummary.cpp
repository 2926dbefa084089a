#include "database/ResultSummary.h"

#include "platform/DatabaseValues.h"
#include "platform/Utf8Text.h"

#include <algorithm>

namespace zelmora {

TSummaryRec SummaryAt(const soci::row& row)
{
    const auto integer = [&](std::size_t column) { return static_cast<int>(db::IntegerAt(row, column)); };
    TSummaryRec summary;
    summary.BeginDate = db::ParseStoredTime(db::TextAt(row, 0)).value_or(LocalDateTime{});
    summary.QuestCount = integer(1);
    summary.QuestAnswered = integer(2);
    summary.SectCount = integer(3);
    summary.SectAnswered = integer(4);
    summary.PassTime = std::chrono::seconds(db::IntegerAt(row, 5));
    summary.MaxRating = integer(6);
    summary.Rating = integer(7);
    summary.Percent = integer(8);
    summary.Mark = Trim(db::TextAt(row, 9));
    summary.TotalTime = std::chrono::seconds(db::IntegerAt(row, 10));
    summary.LeftTime = std::max(summary.TotalTime - summary.PassTime, std::chrono::seconds(0));
    return summary;
}

}  // namespace zelmora
