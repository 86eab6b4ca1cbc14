#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// Where a calendar's days, weeks, months and years begin: an IANA time zone (daylight-saving
// changes included) and the first day of the week, 1 for Sunday through 7 for Saturday.
struct LibraryCalendar {
    std::string timeZone = "UTC";
    int firstWeekday = 1;

    bool operator==(const LibraryCalendar&) const = default;

    // The system's time zone and the default locale's first weekday.
    static LibraryCalendar current();
};

// Named date windows of a search, coded by their raw text ("last_7_days"). Windows that reach
// the present end at now; windows of the past end half a millisecond before the boundary where
// the next one begins.
enum class LibraryTimeRange {
    today,
    yesterday,
    thisWeek,
    lastWeek,
    last7Days,
    thisMonth,
    lastMonth,
    last30Days,
    thisYear
};

inline constexpr std::array<LibraryTimeRange, 9> allLibraryTimeRanges{
    LibraryTimeRange::today,     LibraryTimeRange::yesterday,  LibraryTimeRange::thisWeek,
    LibraryTimeRange::lastWeek,  LibraryTimeRange::last7Days,  LibraryTimeRange::thisMonth,
    LibraryTimeRange::lastMonth, LibraryTimeRange::last30Days, LibraryTimeRange::thisYear};

std::string_view rawValue(LibraryTimeRange range);
std::optional<LibraryTimeRange> libraryTimeRangeFromRawValue(std::string_view raw);

struct LibraryTimeInterval {
    Date start;
    Date end;

    bool operator==(const LibraryTimeInterval&) const = default;
};

// The window around `now` in the calendar. Never fails: where the calendar cannot answer (an
// unknown time zone, among others), the start of today stands in.
LibraryTimeInterval interval(LibraryTimeRange range, Date now, const LibraryCalendar& calendar);

} // namespace vorn
