#include "VornLibrary/LibraryTimeRange.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace vorn {
namespace {

using namespace std::chrono;

// An instant given in UTC.
Date utc(int y, unsigned m, unsigned d, int hour = 0, int minute = 0) {
    return Date(sys_days(year(y) / month(m) / day(d)) + hours(hour) + minutes(minute));
}

constexpr auto margin = microseconds(500);
const LibraryCalendar mondayWeeks{"UTC", 2};
const LibraryCalendar sundayWeeks{"UTC", 1};

TEST(LibraryTimeRangeTest, CodesEveryCaseByItsRawText) {
    EXPECT_EQ(rawValue(LibraryTimeRange::last30Days), "last_30_days");
    EXPECT_EQ(rawValue(LibraryTimeRange::thisWeek), "this_week");
    for (const auto range : allLibraryTimeRanges)
        EXPECT_EQ(libraryTimeRangeFromRawValue(rawValue(range)), range);
    EXPECT_EQ(libraryTimeRangeFromRawValue("Today"), std::nullopt);
    EXPECT_EQ(libraryTimeRangeFromRawValue("lastWeek"), std::nullopt);
}

TEST(LibraryTimeRangeTest, ComputesEachWindowAroundNow) {
    // A Sunday in March.
    const auto now = utc(2026, 3, 15, 10, 30);
    struct Case {
        LibraryTimeRange range;
        LibraryCalendar calendar;
        LibraryTimeInterval expected;
    };
    const Case cases[] = {
        {LibraryTimeRange::today, mondayWeeks, {utc(2026, 3, 15), now}},
        {LibraryTimeRange::yesterday, mondayWeeks, {utc(2026, 3, 14), utc(2026, 3, 15) - margin}},
        {LibraryTimeRange::thisWeek, mondayWeeks, {utc(2026, 3, 9), now}},
        {LibraryTimeRange::thisWeek, sundayWeeks, {utc(2026, 3, 15), now}},
        {LibraryTimeRange::lastWeek, mondayWeeks, {utc(2026, 3, 2), utc(2026, 3, 9) - margin}},
        {LibraryTimeRange::lastWeek, sundayWeeks, {utc(2026, 3, 8), utc(2026, 3, 15) - margin}},
        {LibraryTimeRange::last7Days, mondayWeeks, {utc(2026, 3, 9), now}},
        {LibraryTimeRange::thisMonth, mondayWeeks, {utc(2026, 3, 1), now}},
        {LibraryTimeRange::lastMonth, mondayWeeks, {utc(2026, 2, 1), utc(2026, 3, 1) - margin}},
        {LibraryTimeRange::last30Days, mondayWeeks, {utc(2026, 2, 14), now}},
        {LibraryTimeRange::thisYear, mondayWeeks, {utc(2026, 1, 1), now}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.range)) + " first weekday " +
                     std::to_string(c.calendar.firstWeekday));
        EXPECT_EQ(interval(c.range, now, c.calendar), c.expected);
    }
}

TEST(LibraryTimeRangeTest, ReachesBackIntoThePreviousYearEarlyInJanuary) {
    const auto now = utc(2026, 1, 2, 12); // a Friday
    EXPECT_EQ(interval(LibraryTimeRange::lastWeek, now, mondayWeeks),
              (LibraryTimeInterval{utc(2025, 12, 22), utc(2025, 12, 29) - margin}));
    EXPECT_EQ(interval(LibraryTimeRange::lastMonth, now, mondayWeeks),
              (LibraryTimeInterval{utc(2025, 12, 1), utc(2026, 1, 1) - margin}));
    EXPECT_EQ(interval(LibraryTimeRange::thisYear, now, mondayWeeks).start, utc(2026, 1, 1));
    // Midnight of 1 January in the calendar's own zone, not in UTC.
    EXPECT_EQ(interval(LibraryTimeRange::thisYear, now, {"Asia/Tokyo", 1}).start,
              utc(2025, 12, 31, 15));
}

TEST(LibraryTimeRangeTest, TodayIsEmptyAtMidnight) {
    const auto midnight = utc(2026, 3, 15);
    EXPECT_EQ(interval(LibraryTimeRange::today, midnight, mondayWeeks),
              (LibraryTimeInterval{midnight, midnight}));
    EXPECT_EQ(interval(LibraryTimeRange::yesterday, midnight, mondayWeeks),
              (LibraryTimeInterval{utc(2026, 3, 14), midnight - margin}));
    // The first instant of this week belongs to it and not to the last.
    const auto weekStart = utc(2026, 3, 9);
    const auto now = utc(2026, 3, 11);
    EXPECT_EQ(interval(LibraryTimeRange::thisWeek, now, mondayWeeks).start, weekStart);
    EXPECT_LT(interval(LibraryTimeRange::lastWeek, now, mondayWeeks).end, weekStart);
}

TEST(LibraryTimeRangeTest, KeepsMidnightAcrossADaylightSavingChange) {
    const LibraryCalendar berlin{"Europe/Berlin", 2};
    // Clocks went forward in the early hours of 29 March 2026.
    const auto now = utc(2026, 3, 30, 10); // noon, summer time
    const auto yesterday = interval(LibraryTimeRange::yesterday, now, berlin);
    EXPECT_EQ(yesterday.start, utc(2026, 3, 28, 23)); // midnight, winter time
    EXPECT_EQ(yesterday.end, utc(2026, 3, 29, 22) - margin);
    EXPECT_EQ(yesterday.end + margin - yesterday.start, hours(23));
    EXPECT_EQ(interval(LibraryTimeRange::last7Days, now, berlin).start, utc(2026, 3, 23, 23));
}

TEST(LibraryTimeRangeTest, FallsBackOnTodayWhenTheCalendarCannotAnswer) {
    const auto now = utc(2026, 3, 15, 10);
    const LibraryCalendar unknown{"Nowhere/Atlantis", 1};
    for (const auto range : allLibraryTimeRanges) {
        const auto window = interval(range, now, unknown);
        EXPECT_LE(window.start, now);
        EXPECT_LE(window.end, now);
    }
}

} // namespace
} // namespace vorn
