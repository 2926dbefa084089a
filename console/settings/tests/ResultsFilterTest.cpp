/*
 * Checks the results filter's date window and its form in text and INI files. Each test that
 * depends on the current time fixes the clock first, because an automatic window is worked out
 * from now whenever it is asked for, while a manual one is handed back as stored. The text reader
 * and writer are tried on their own, then through loading and saving, where the [RESFILTER]
 * section carries the dates.
 */
#include "console/settings/ResultsFilter.h"

#include "platform/IniFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace zelmora::console {
namespace {

using testing::ScopedFixedClock;

TEST(ResultsFilterTest, TheAutomaticWindowEndsNowAndDayBasedUnitsStartAtMidnight)
{
    // The 31st makes month ends visible: one month back would be 31 February and becomes 28
    // February 2026, and 13 months back becomes 28 February 2025. Modes 0 and 1 count minutes and
    // hours and keep the time of day, so 90 minutes before 14:30 is 13:00. Modes 2 to 5 count
    // days, weeks, months and years and drop to midnight.
    const LocalDateTime now{2026, 3, 31, 14, 30, 0};
    const LocalDateTime stored{2025, 7, 9, 16, 45, 0};
    const struct {
        std::uint8_t mode;
        int amount;
        LocalDateTime from;
    } cases[] = {
        {0, 90, {2026, 3, 31, 13, 0, 0}},
        {1, 3, {2026, 3, 31, 11, 30, 0}},
        {2, 10, {2026, 3, 21, 0, 0, 0}},
        {2, 40, {2026, 2, 19, 0, 0, 0}},
        {3, 2, {2026, 3, 17, 0, 0, 0}},
        {4, 1, {2026, 2, 28, 0, 0, 0}},
        {4, 13, {2025, 2, 28, 0, 0, 0}},
        {5, 2, {2024, 3, 31, 0, 0, 0}},
        {9, 10, {2025, 7, 9, 0, 0, 0}},  // an unknown unit keeps the stored date
    };
    const ScopedFixedClock clock(now);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " x" + std::to_string(c.amount));
        TRFilter filter;
        filter.DateMode = c.mode;
        filter.AutoDate = c.amount;
        // Only the unknown mode 9 lets this date through, and even then its 16:45 is cut to
        // midnight.
        filter.DateFrom = FromLocal(stored);
        EXPECT_EQ(FilterDateToText(filter.GetDateFrom()), FilterDateToText(FromLocal(c.from)));
        EXPECT_EQ(filter.GetDateTo(), FromLocal(now));
    }
}

TEST(ResultsFilterTest, AManualWindowIsReturnedAsStored)
{
    const ScopedFixedClock clock({2026, 3, 15, 14, 30, 0});
    TRFilter filter;
    filter.DateManual = true;
    filter.DateFrom = FromLocal({2020, 1, 2, 3, 4, 5});
    filter.DateTo = FromLocal({2020, 2, 3, 4, 5, 6});
    EXPECT_EQ(filter.GetDateFrom(), FromLocal({2020, 1, 2, 3, 4, 5}));
    EXPECT_EQ(filter.GetDateTo(), FromLocal({2020, 2, 3, 4, 5, 6}));
}

TEST(ResultsFilterTest, DatesHaveOneFixedFormAndAnUnreadableDateIsNow)
{
    EXPECT_EQ(FilterDateToText(FromLocal({2026, 3, 5, 0, 0, 0})), "05.03.2026");
    EXPECT_EQ(FilterDateToText(FromLocal({2026, 3, 15, 9, 5, 7})), "15.03.2026 09:05:07");
    EXPECT_EQ(FilterDateToText(FromLocal({2026, 12, 1, 23, 0, 0})), "01.12.2026 23:00:00");

    // Days, months and hours may lack a leading zero and seconds may be left out, but the date
    // must exist: 29 February is read in 2024 and refused in 2026.
    const struct {
        const char* text;
        std::optional<LocalDateTime> read;
    } cases[] = {
        {"05.03.2026", LocalDateTime{2026, 3, 5, 0, 0, 0}},
        {"15.03.2026 09:05:07", LocalDateTime{2026, 3, 15, 9, 5, 7}},
        {"5.3.2026 9:05", LocalDateTime{2026, 3, 5, 9, 5, 0}},
        {"29.02.2024", LocalDateTime{2024, 2, 29, 0, 0, 0}},
        {"29.02.2026", std::nullopt},
        {"15.03.2026 9:05:07 PM", std::nullopt},
        {"2026-03-15", std::nullopt},
        {"15/03/2026", std::nullopt},
        {"15.13.2026", std::nullopt},
        {"15.03.2026 24:00:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = FilterDateFromText(c.text);
        // A mismatch ends the test here, so the expected value below is not dereferenced when it
        // is empty.
        ASSERT_EQ(read.has_value(), c.read.has_value());
        if (read) {
            EXPECT_EQ(*read, FromLocal(*c.read));
        }
    }

    const ScopedFixedClock clock({2026, 3, 15, 14, 30, 0});
    testing::TempFolder folder;
    const IniFile ini(folder.Write("wardenry.ini", "[RESFILTER]\nDateManual=1\nDateFrom=15.03.2026 2:30 PM\n"
                                                   "DateTo=31.03.2026 18:00:00\nUseMode=257\nDateMode=-254\n"));
    TRFilter filter;
    filter.LoadFromIni(ini);
    EXPECT_EQ(filter.DateFrom, FromLocal({2026, 3, 15, 14, 30, 0}));
    EXPECT_EQ(filter.DateTo, FromLocal({2026, 3, 31, 18, 0, 0}));
    // Modes are reduced to eight bits rather than clamped: 257 - 256 = 1, and -254 + 256 = 2.
    EXPECT_EQ(filter.UseMode, 1);
    EXPECT_EQ(filter.DateMode, 2);
}

TEST(ResultsFilterTest, AnAutomaticWindowIsWrittenAsComputedWhenSaved)
{
    const ScopedFixedClock clock({2026, 3, 15, 14, 30, 0});
    testing::TempFolder folder;
    IniFile ini(folder.Path() / "wardenry.ini");
    TRFilter filter;
    filter.FilteredByDate = true;
    // Neither date may reach the file: the window is automatic, so saving writes ten days before
    // now at midnight, 05.03.2026, and now itself.
    filter.DateFrom = filter.DateTo = FromLocal({2001, 1, 1, 0, 0, 0});
    filter.SaveToIni(ini);
    EXPECT_EQ(ini.ReadString("RESFILTER", "DateFrom", ""), "05.03.2026");
    EXPECT_EQ(ini.ReadString("RESFILTER", "DateTo", ""), "15.03.2026 14:30:00");
    EXPECT_TRUE(ini.ReadBool("RESFILTER", "FilteredByDate", false));
    EXPECT_TRUE(filter.IsActive());
}

}  // namespace
}  // namespace zelmora::console
