/*
 * Turns the leading columns of a result query into a TSummaryRec in two stages: SummaryAt fetches
 * them from a row by index, and SummaryOf converts them. Code that has the columns from elsewhere
 * can enter at the second stage and get the same figures.
 */
#include "database/ResultSummary.h"

#include "platform/DatabaseValues.h"
#include "platform/Utf8Text.h"

#include <algorithm>

namespace zelmora {

TSummaryRec SummaryAt(const soci::row& row)
{
    // TSummaryColumns only views its texts, so these strings must live until SummaryOf returns;
    // the summary itself owns its mark.
    const std::string begin = db::TextAt(row, 0);
    const std::string mark = db::TextAt(row, 9);
    TSummaryColumns columns;
    columns.BeginDate = begin;
    columns.QuestCount = db::IntegerAt(row, 1);
    columns.QuestAnswered = db::IntegerAt(row, 2);
    columns.SectCount = db::IntegerAt(row, 3);
    columns.SectAnswered = db::IntegerAt(row, 4);
    columns.PassTime = db::IntegerAt(row, 5);
    columns.MaxRating = db::IntegerAt(row, 6);
    columns.Rating = db::IntegerAt(row, 7);
    columns.Percent = db::IntegerAt(row, 8);
    columns.Mark = mark;
    columns.TotalTime = db::IntegerAt(row, 10);
    return SummaryOf(columns);
}

TSummaryRec SummaryOf(const TSummaryColumns& columns)
{
    TSummaryRec summary;
    // A date that cannot be parsed becomes a default LocalDateTime instead of failing the whole
    // summary.
    summary.BeginDate = db::ParseStoredTime(columns.BeginDate).value_or(LocalDateTime{});
    summary.QuestCount = static_cast<int>(columns.QuestCount);
    summary.QuestAnswered = static_cast<int>(columns.QuestAnswered);
    summary.SectCount = static_cast<int>(columns.SectCount);
    summary.SectAnswered = static_cast<int>(columns.SectAnswered);
    summary.PassTime = std::chrono::seconds(columns.PassTime);
    summary.MaxRating = static_cast<int>(columns.MaxRating);
    summary.Rating = static_cast<int>(columns.Rating);
    summary.Percent = static_cast<int>(columns.Percent);
    summary.Mark = Trim(columns.Mark);
    summary.TotalTime = std::chrono::seconds(columns.TotalTime);
    // With a limit of 600 seconds and 650 spent, the difference of -50 becomes 0. Without a limit
    // the result is 0 too, so only TotalTime tells the two cases apart.
    summary.LeftTime = std::max(summary.TotalTime - summary.PassTime, std::chrono::seconds(0));
    return summary;
}

}  // namespace zelmora
