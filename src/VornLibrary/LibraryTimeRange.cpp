#include "VornLibrary/LibraryTimeRange.hpp"

#include "VornCore/JSON/RawValues.hpp"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>

namespace vorn {

namespace {

constexpr RawValueTable<LibraryTimeRange, 9> rangeRawValues{{
    {LibraryTimeRange::today, "today"},
    {LibraryTimeRange::yesterday, "yesterday"},
    {LibraryTimeRange::thisWeek, "this_week"},
    {LibraryTimeRange::lastWeek, "last_week"},
    {LibraryTimeRange::last7Days, "last_7_days"},
    {LibraryTimeRange::thisMonth, "this_month"},
    {LibraryTimeRange::lastMonth, "last_month"},
    {LibraryTimeRange::last30Days, "last_30_days"},
    {LibraryTimeRange::thisYear, "this_year"},
}};

constexpr auto margin = std::chrono::microseconds(500);

UDate toUDate(Date date) {
    return std::chrono::duration<double, std::milli>(date.time_since_epoch()).count();
}

Date fromUDate(UDate milliseconds) {
    return Date(std::chrono::duration_cast<Date::duration>(
        std::chrono::duration<double, std::milli>(milliseconds)));
}

enum class Unit { day, week, month, year };

// Calendar arithmetic over one ICU calendar; every answer is none when ICU reports a failure.
class Arithmetic {
public:
    explicit Arithmetic(const LibraryCalendar& calendar) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::TimeZone> zone(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZone)));
        if (*zone == icu::TimeZone::getUnknown()) return;
        m_calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), status);
        if (U_FAILURE(status) || calendar.firstWeekday < 1 || calendar.firstWeekday > 7) {
            m_calendar.reset();
            return;
        }
        m_calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(calendar.firstWeekday));
    }

    // The first instant of the day, week, month or year that contains the date.
    std::optional<Date> start(Unit unit, Date date) {
        if (!m_calendar) return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->setTime(toUDate(date), status);
        const auto year = m_calendar->get(UCAL_YEAR, status);
        const auto month = m_calendar->get(UCAL_MONTH, status);
        const auto day = m_calendar->get(UCAL_DATE, status);
        const auto weekday = m_calendar->get(UCAL_DAY_OF_WEEK, status);
        if (U_FAILURE(status)) return std::nullopt;
        m_calendar->clear();
        switch (unit) {
        case Unit::day:
            m_calendar->set(year, month, day);
            break;
        case Unit::week: {
            m_calendar->set(year, month, day);
            const int back = (weekday - m_calendar->getFirstDayOfWeek() + 7) % 7;
            m_calendar->add(UCAL_DATE, -back, status);
            break;
        }
        case Unit::month:
            m_calendar->set(year, month, 1);
            break;
        case Unit::year:
            m_calendar->set(year, UCAL_JANUARY, 1);
            break;
        }
        // Setting the fields again after a day step lands on midnight even where the step
        // crossed a daylight-saving change.
        const auto when = m_calendar->getTime(status);
        if (U_FAILURE(status)) return std::nullopt;
        return fromUDate(when);
    }

    std::optional<Date> daysBefore(Date date, int days) {
        if (!m_calendar) return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->setTime(toUDate(date), status);
        m_calendar->add(UCAL_DATE, -days, status);
        const auto when = m_calendar->getTime(status);
        if (U_FAILURE(status)) return std::nullopt;
        return fromUDate(when);
    }

private:
    std::unique_ptr<icu::Calendar> m_calendar;
};

} // namespace

LibraryCalendar LibraryCalendar::current() {
    LibraryCalendar calendar;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone->getID(id);
    id.toUTF8String(calendar.timeZone);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> local(icu::Calendar::createInstance(icu::Locale(), status));
    if (U_SUCCESS(status)) calendar.firstWeekday = local->getFirstDayOfWeek(status);
    if (U_FAILURE(status)) calendar.firstWeekday = 1;
    return calendar;
}

std::string_view rawValue(LibraryTimeRange range) { return rawValueIn(rangeRawValues, range); }

std::optional<LibraryTimeRange> libraryTimeRangeFromRawValue(std::string_view raw) {
    return caseFromRawValue(rangeRawValues, raw);
}

LibraryTimeInterval interval(LibraryTimeRange range, Date now, const LibraryCalendar& calendar) {
    Arithmetic arithmetic(calendar);
    const Date day = arithmetic.start(Unit::day, now).value_or(now);
    auto startOf = [&](Unit unit, Date date) { return arithmetic.start(unit, date).value_or(day); };
    auto daysBack = [&](int days) { return arithmetic.daysBefore(day, days).value_or(day); };
    switch (range) {
    case LibraryTimeRange::today:
        return {day, now};
    case LibraryTimeRange::yesterday:
        return {daysBack(1), day - margin};
    case LibraryTimeRange::thisWeek:
        return {startOf(Unit::week, now), now};
    case LibraryTimeRange::lastWeek: {
        const auto week = startOf(Unit::week, now);
        return {startOf(Unit::week, week - margin), week - margin};
    }
    case LibraryTimeRange::last7Days:
        return {daysBack(6), now};
    case LibraryTimeRange::thisMonth:
        return {startOf(Unit::month, now), now};
    case LibraryTimeRange::lastMonth: {
        const auto month = startOf(Unit::month, now);
        return {startOf(Unit::month, month - margin), month - margin};
    }
    case LibraryTimeRange::last30Days:
        return {daysBack(29), now};
    case LibraryTimeRange::thisYear:
        return {startOf(Unit::year, now), now};
    }
    return {day, now};
}

} // namespace vorn
