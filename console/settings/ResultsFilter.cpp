/*
 * Keeps the conditions by which test results are filtered and turns them into a query for the data
 * module. The date window is either fixed by the user or counted back from the current time, and
 * in the second case each getter recomputes and stores its date. Dates go to the ini file as
 * local-time text and are read back by a strict parser, with the current time standing in for
 * anything unreadable.
 */
#include "console/settings/ResultsFilter.h"

#include "platform/IniFile.h"

#include <algorithm>
#include <cstdio>
#include <regex>

namespace zelmora::console {

namespace {

constexpr std::string_view kSection = "RESFILTER";

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month must be 1 to 12, as it indexes the table directly; callers check or compute it first.
int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Moves back whole calendar months; a day the target month lacks becomes its last day.
LocalDateTime MonthsBack(LocalDateTime at, int months)
{
    // Counts months from year 0 so that borrowing across years is plain division. One month back
    // from 31 March 2024: 2024 * 12 + 2 - 1 = 24289, which gives year 2024 and remainder 1,
    // February; the day drops from 31 to 29.
    const int index = at.year * 12 + (at.month - 1) - months;
    at.year = index / 12;
    at.month = index % 12 + 1;
    at.day = std::min(at.day, DaysInMonth(at.year, at.month));
    return at;
}

}  // namespace

std::string FilterDateToText(TimePoint at)
{
    const LocalDateTime local = ToLocal(at);
    char text[40];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", local.day, local.month, local.year);
    std::string result = text;
    // Midnight is written as a bare date. The parser reads a missing time as zeros, so both forms
    // come back as the same second.
    if (local.hour != 0 || local.minute != 0 || local.second != 0) {
        std::snprintf(text, sizeof text, " %02d:%02d:%02d", local.hour, local.minute, local.second);
        result += text;
    }
    return result;
}

std::optional<TimePoint> FilterDateFromText(std::string_view text)
{
    // The time is optional and so are its seconds: "5.3.2024" and "5.3.2024 9:07" both match,
    // while text before or after the date does not.
    static const std::regex form(R"((\d{1,2})\.(\d{1,2})\.(\d{4})(?: (\d{1,2}):(\d{2})(?::(\d{2}))?)?)");
    std::match_results<std::string_view::const_iterator> parts;
    if (!std::regex_match(text.begin(), text.end(), parts, form))
        return std::nullopt;
    // Groups that took no part in the match count as 0. The pattern allows at most four digits, so
    // stoi can neither fail nor overflow.
    const auto number = [&](int i) { return parts[i].matched ? std::stoi(parts[i].str()) : 0; };
    const LocalDateTime local{number(3), number(2), number(1), number(4), number(5), number(6)};
    // The month is tested before DaysInMonth is called, which keeps its table index in range.
    // "31.04.2024" fits the pattern but is refused here, as April has 30 days.
    if (local.month < 1 || local.month > 12 || local.day < 1 || local.day > DaysInMonth(local.year, local.month) ||
        local.hour > 23 || local.minute > 59 || local.second > 59)
        return std::nullopt;
    return FromLocal(local);
}

TRFilter::TRFilter() : DateTo(Clock::Instance().Now()), DateFrom(DateTo) {}

// In automatic mode the end of the window is the present moment, so the stored date moves with
// each call.
TimePoint TRFilter::GetDateTo()
{
    if (!DateManual)
        DateTo = Clock::Instance().Now();
    return DateTo;
}

TimePoint TRFilter::GetDateFrom()
{
    if (DateManual)
        return DateFrom;
    const TimePoint to = GetDateTo();
    LocalDateTime from = ToLocal(DateFrom);
    switch (static_cast<TDateMode>(DateMode)) {
    case TDateMode::Minutes:
        // Minutes and hours return at once and keep the exact time; only the longer units are cut
        // to midnight below.
        DateFrom = to - std::chrono::minutes(AutoDate);
        return DateFrom;
    case TDateMode::Hours:
        DateFrom = to - std::chrono::hours(AutoDate);
        return DateFrom;
    case TDateMode::Days:
    case TDateMode::Weeks:
        // Ten days back from 3 March makes the day -7, which FromLocal resolves to 22 February in
        // a leap year. Going through the calendar date instead of subtracting hours keeps the
        // result right across clock changes.
        from = ToLocal(to);
        // mktime brings a day before the 1st back into the calendar.
        from.day -= AutoDate * (DateMode == static_cast<std::uint8_t>(TDateMode::Weeks) ? 7 : 1);
        break;
    case TDateMode::Months:
        from = MonthsBack(ToLocal(to), AutoDate);
        break;
    case TDateMode::Years:
        // A year is twelve months, so 29 February 2024 less one year becomes 28 February 2023.
        from = MonthsBack(ToLocal(to), AutoDate * 12);
        break;
    }
    // An unknown unit keeps the stored date; every day-based window starts at midnight.
    from.hour = from.minute = from.second = 0;
    DateFrom = FromLocal(from);
    return DateFrom;
}

void TRFilter::SaveToIni(IniFile& ini) const
{
    // The date getters change the object, so they are called on a copy and this method can stay
    // const. In automatic mode the written dates are the window as it stands at the moment of
    // saving.
    TRFilter window = *this;
    ini.WriteBool(kSection, "FilteredByDate", FilteredByDate);
    ini.WriteBool(kSection, "FilteredByUse", FilteredByUse);
    ini.WriteBool(kSection, "FilteredByTest", FilteredByTest);
    ini.WriteInteger(kSection, "UseMode", UseMode);
    ini.WriteInteger(kSection, "DateMode", DateMode);
    ini.WriteBool(kSection, "DateManual", DateManual);
    ini.WriteInteger(kSection, "AutoDate", AutoDate);
    ini.WriteString(kSection, "DateFrom", FilterDateToText(window.GetDateFrom()));
    ini.WriteString(kSection, "DateTo", FilterDateToText(window.GetDateTo()));
    ini.WriteInteger(kSection, "UseID", UseID);
    ini.WriteInteger(kSection, "TestID", TestID);
}

void TRFilter::LoadFromIni(const IniFile& ini)
{
    FilteredByDate = ini.ReadBool(kSection, "FilteredByDate", false);
    FilteredByUse = ini.ReadBool(kSection, "FilteredByUse", false);
    FilteredByTest = ini.ReadBool(kSection, "FilteredByTest", false);
    // Only the low byte is kept, so a stored 258 reads as 2. A unit outside the known ones is
    // still accepted here and handled in GetDateFrom.
    UseMode = static_cast<std::uint8_t>(ini.ReadInteger(kSection, "UseMode", 0) & 0xFF);
    DateMode = static_cast<std::uint8_t>(ini.ReadInteger(kSection, "DateMode", 2) & 0xFF);
    DateManual = ini.ReadBool(kSection, "DateManual", false);
    AutoDate = ini.ReadInteger(kSection, "AutoDate", 10);
    const TimePoint now = Clock::Instance().Now();
    // A missing or malformed date falls back to one shared clock reading, so two unreadable dates
    // come out equal.
    DateFrom = FilterDateFromText(ini.ReadString(kSection, "DateFrom", "")).value_or(now);
    DateTo = FilterDateFromText(ini.ReadString(kSection, "DateTo", "")).value_or(now);
    UseID = ini.ReadInteger(kSection, "UseID", 0);
    TestID = ini.ReadInteger(kSection, "TestID", 0);
}

// Filters that are switched off leave their fields at the defaults of TResultConditions. Not
// const, because the getters refresh an automatic window.
TResultConditions TRFilter::Conditions()
{
    TResultConditions conditions;
    if (FilteredByDate) {
        conditions.DateFrom = GetDateFrom();
        conditions.DateTo = GetDateTo();
    }
    if (FilteredByTest)
        conditions.TestId = TestID;
    if (FilteredByUse) {
        // UseID holds a user's or a group's id depending on UseMode: 0 means a user, and every
        // other value is taken as a group.
        if (UseMode == 0)
            conditions.UserId = UseID;
        else
            conditions.GroupId = UseID;
    }
    return conditions;
}

}  // namespace zelmora::console
