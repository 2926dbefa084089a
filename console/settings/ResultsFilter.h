#pragma once

#include "console/core/ConsoleRecords.h"
#include "console/settings/SettingsObj.h"

#include "platform/Clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora::console {

// Units of the automatic date window, as stored in the settings file.
enum class TDateMode : std::uint8_t { Minutes = 0, Hours = 1, Days = 2, Weeks = 3, Months = 4, Years = 5 };

// Which results the console shows: by date window, by test, by user or group. Kept in RESFILTER.
class TRFilter : public TSettingsObj {
public:
    TRFilter();

    void SaveToIni(IniFile& ini) const override;
    void LoadFromIni(const IniFile& ini) override;

    bool IsActive() const { return FilteredByDate || FilteredByUse || FilteredByTest; }
    // The manual window as stored, or the last AutoDate units up to now; day-based units start at
    // midnight. Both update the stored window, so it is written as last computed.
    TimePoint GetDateFrom();
    TimePoint GetDateTo();
    // What the result queries ask for; the date window as GetDateFrom and GetDateTo work it out.
    TResultConditions Conditions();

    TimePoint DateTo;
    bool FilteredByTest = false;
    bool FilteredByDate = false;
    bool FilteredByUse = false;
    std::int32_t TestID = 0;
    TimePoint DateFrom;
    std::int32_t UseID = 0;
    std::uint8_t DateMode = static_cast<std::uint8_t>(TDateMode::Days);
    std::uint8_t UseMode = 0;  // 0: UseID is a user, 1: a group
    std::int32_t AutoDate = 10;
    bool DateManual = false;
};

// "dd.mm.yyyy", then " hh:mm:ss" unless the time is midnight: one form whatever the machine's
// locale, so a settings file reads the same everywhere.
std::string FilterDateToText(TimePoint at);
// The same form; the time may be left out or written without seconds. Nothing for any other text.
std::optional<TimePoint> FilterDateFromText(std::string_view text);

}  // namespace zelmora::console
