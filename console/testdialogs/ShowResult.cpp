/*
 * Turns a stored result into eight captioned text rows, formatting the date, the duration and the
 * "done of total" pairs on the way, so that a dialog only has to place the strings.
 */
#include "console/testdialogs/ShowResult.h"

#include <cstdio>

namespace zelmora::console {

TShowResult::Rows TShowResult::RowsOf(const TResultDetails& result)
{
    const auto of = [](int done, int count) { return std::to_string(done) + " из " + std::to_string(count); };
    return {{"Дата/Время", BeginText(result.BegDate)},
            {"Тест", result.TestName},
            {"Пользователь", result.UserName},
            {"Группа", result.GroupName},
            {"Пройдено вопросов", of(result.QuestAnswered, result.QuestCount)},
            {"Затрачено времени", TimeSpent(result.TimeSpend)},
            {"Набрано баллов", of(result.Rating, result.MaxRating)},
            {"Оценка", result.Mark}};
}

std::string TShowResult::TimeSpent(std::chrono::seconds spent)
{
    // A negative time is shown as 00:00:00.
    const long long total = spent.count() < 0 ? 0 : spent.count();
    char text[32];
    // 93784 seconds give 93784 / 3600 = 26 hours, 1563 % 60 = 3 minutes and 93784 % 60 = 4
    // seconds: "26:03:04".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    return text;
}

std::string TShowResult::BeginText(const LocalDateTime& at)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", at.day, at.month, at.year, at.hour, at.minute,
                  at.second);
    return text;
}

}  // namespace zelmora::console
