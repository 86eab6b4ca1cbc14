#include "VornCore/JSON/JSONReader.hpp"

#include "VornCore/VornError.hpp"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <ctime>
#include <type_traits>
#include <vector>

namespace vorn {

namespace {

// Seconds between 1970-01-01 and 2001-01-01, both UTC.
constexpr double referenceDateOffset = 978307200.0;

// How a value's JSON type is named in messages.
std::string jsonTypeWord(const nlohmann::ordered_json& value) {
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::null:
        return "null";
    case nlohmann::ordered_json::value_t::boolean:
        return "a boolean";
    case nlohmann::ordered_json::value_t::string:
        return "a string";
    case nlohmann::ordered_json::value_t::array:
        return "an array";
    case nlohmann::ordered_json::value_t::object:
        return "an object";
    case nlohmann::ordered_json::value_t::number_integer:
    case nlohmann::ordered_json::value_t::number_unsigned:
    case nlohmann::ordered_json::value_t::number_float:
        return "a number";
    default:
        return "an unsupported value";
    }
}

// A Date counts nanoseconds in 64 bits; an instant outside the count's range is nothing, since
// converting it would wrap into another date that a save then writes back. Whole seconds and the
// fraction travel apart: a double holds today's instants to about a microsecond, but not as a
// count of nanoseconds.
std::optional<Date> dateFromSeconds(double seconds) {
    // The last whole second leaves room for a fraction that rounds up to one more second.
    constexpr double earliestWhole = -9223372036.0, latestWhole = 9223372035.0;
    if (!std::isfinite(seconds)) return std::nullopt;
    const double whole = std::floor(seconds);
    if (whole < earliestWhole || whole > latestWhole) return std::nullopt;
    const auto fraction =
        std::chrono::round<Date::duration>(std::chrono::duration<double>(seconds - whole));
    return Date(std::chrono::seconds(static_cast<std::int64_t>(whole))) + fraction;
}

double secondsOf(Date date) {
    const auto whole = std::chrono::floor<std::chrono::seconds>(date);
    return static_cast<double>(whole.time_since_epoch().count()) +
           std::chrono::duration<double>(date - whole).count();
}

// An instant as whole seconds since 1970 and the nanoseconds after them.
struct Instant {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
};

// The instant as a Date, or nothing when the nanosecond count cannot hold it.
std::optional<Date> dateFromInstant(Instant instant) {
    std::int64_t count = 0;
    if (__builtin_mul_overflow(instant.seconds, std::int64_t{1'000'000'000}, &count) ||
        __builtin_add_overflow(count, instant.nanoseconds, &count))
        return std::nullopt;
    return Date(Date::duration(count));
}

// Reads "YYYY-MM-DDTHH:MM:SS[.fraction](Z|±HH:MM)", whether or not a Date can hold it. Returns
// nothing for anything else.
std::optional<Instant> parseISO8601(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::size_t pos = 0;
    const auto number = [&](int digits, int& out) {
        if (pos + static_cast<std::size_t>(digits) > text.size()) return false;
        out = 0;
        for (int i = 0; i < digits; ++i) {
            const char c = text[pos++];
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
        }
        return true;
    };
    const auto literal = [&](char expected) {
        if (pos >= text.size() ||
            (text[pos] != expected && !(expected == 'T' && (text[pos] == 't' || text[pos] == ' '))))
            return false;
        ++pos;
        return true;
    };
    if (!(number(4, year) && literal('-') && number(2, month) && literal('-') && number(2, day) &&
          literal('T') && number(2, hour) && literal(':') && number(2, minute) && literal(':') &&
          number(2, second)))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    // timegm would roll 2026-02-31 into March; a day the month lacks is no date at all.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > monthDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
    // Whole nanoseconds, not a double added to the seconds: near today's dates a double cannot
    // hold .123 exactly, and the date would read back a millisecond early.
    std::int64_t nanoseconds = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        std::int64_t scale = 100'000'000;
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            nanoseconds += (text[pos++] - '0') * scale;
            scale /= 10;
        }
        if (pos == start) return std::nullopt;
    }
    int offsetSeconds = 0;
    if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos++] == '-' ? -1 : 1;
        int offsetHours = 0, offsetMinutes = 0;
        if (!number(2, offsetHours)) return std::nullopt;
        if (pos < text.size() && text[pos] == ':') ++pos;
        if (!number(2, offsetMinutes)) return std::nullopt;
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;

    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    const std::time_t utc = ::timegm(&fields);
    return Instant{static_cast<std::int64_t>(utc) - offsetSeconds, nanoseconds};
}

std::string formatISO8601(Date date, bool withFraction) {
    const auto whole = std::chrono::floor<std::chrono::seconds>(date);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(whole);
    std::tm fields{};
    ::gmtime_r(&seconds, &fields);
    std::string out =
        fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", fields.tm_year + 1900, fields.tm_mon + 1,
                    fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    if (withFraction) {
        const auto millis =
            std::chrono::duration_cast<std::chrono::milliseconds>(date - whole).count();
        out += fmt::format(".{:03}", millis);
    }
    return out + "Z";
}

// Copies a tree between nlohmann's two object forms with a stack of our own, so no depth of
// nesting can overflow the call stack.
template <class Target, class Source>
Target convertedJSON(const Source& tree) {
    using Kind = nlohmann::json::value_t;
    Target out;
    struct Step {
        const Source* from;
        Target* to;
    };
    std::vector<Step> pending{{&tree, &out}};
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        const Source& from = *step.from;
        Target& to = *step.to;
        switch (from.type()) {
        case Kind::object: {
            to = Target::object();
            auto& members = to.template get_ref<typename Target::object_t&>();
            const auto& source = from.template get_ref<const typename Source::object_t&>();
            if constexpr (std::is_same_v<Target, nlohmann::ordered_json>) {
                // The source's keys are unique (a std::map's), so the ordered map's own search
                // for an existing key, which makes parsing quadratic, is skipped. Its values do
                // not move once every member is in.
                using Members = nlohmann::ordered_json::object_t::Container;
                static_cast<Members&>(members).reserve(source.size());
                for (const auto& member : source)
                    static_cast<Members&>(members).emplace_back(member.first, nullptr);
                auto target = members.begin();
                for (const auto& member : source)
                    pending.push_back({&member.second, &(target++)->second});
            } else {
                // A std::map's values stay where they are as members are added.
                for (const auto& [key, value] : source)
                    pending.push_back({&value, &members.emplace(key, nullptr).first->second});
            }
            break;
        }
        case Kind::array: {
            const auto& source = from.template get_ref<const typename Source::array_t&>();
            to = Target::array();
            auto& elements = to.template get_ref<typename Target::array_t&>();
            elements.resize(source.size());
            for (std::size_t i = 0; i < source.size(); ++i)
                pending.push_back({&source[i], &elements[i]});
            break;
        }
        case Kind::string:
            to = from.template get_ref<const std::string&>();
            break;
        case Kind::boolean:
            to = from.template get<bool>();
            break;
        case Kind::number_integer:
            to = from.template get<std::int64_t>();
            break;
        case Kind::number_unsigned:
            to = from.template get<std::uint64_t>();
            break;
        case Kind::number_float:
            to = from.template get<double>();
            break;
        case Kind::binary:
            to = Target::binary(from.get_binary());
            break;
        case Kind::discarded:
            to = Target(Kind::discarded);
            break;
        case Kind::null:
            to = nullptr;
            break;
        }
    }
    return out;
}

} // namespace

JSONReader::JSONReader(const nlohmann::ordered_json& value, JSONCodingOptions options)
    : m_value(&value), m_options(options) {}

JSONReader::JSONReader(const nlohmann::ordered_json& value, JSONPath path,
                       JSONCodingOptions options)
    : m_value(&value), m_path(std::move(path)), m_options(options) {}

JSONReader JSONReader::child(const nlohmann::ordered_json& value, JSONPathElement step) const {
    JSONPath path = m_path;
    path.push_back(std::move(step));
    return JSONReader(value, std::move(path), m_options);
}

std::string JSONReader::pathOf(std::string_view key) const {
    JSONPath path = m_path;
    path.emplace_back(std::string(key));
    return describeJSONPath(path);
}

void JSONReader::requireObject() const {
    if (!m_value->is_object()) failType("an object");
}

bool JSONReader::contains(std::string_view key) const {
    if (!m_value->is_object()) return false;
    const auto found = m_value->find(key);
    return found != m_value->end() && !found->is_null();
}

JSONReader JSONReader::member(std::string_view key) const { return memberExpecting(key, {}); }

JSONReader JSONReader::memberExpecting(std::string_view key, std::string_view expected) const {
    requireObject();
    const auto found = m_value->find(key);
    JSONPath path = m_path;
    path.emplace_back(std::string(key));
    if (found == m_value->end())
        throw JSONDecodingError(JSONDecodingError::Kind::keyNotFound, std::move(path),
                                "is missing");
    if (found->is_null())
        throw JSONDecodingError(JSONDecodingError::Kind::valueNotFound, std::move(path),
                                "must not be null", std::string(expected));
    return JSONReader(*found, std::move(path), m_options);
}

std::optional<JSONReader> JSONReader::optionalMember(std::string_view key) const {
    requireObject();
    const auto found = m_value->find(key);
    if (found == m_value->end() || found->is_null()) return std::nullopt;
    return child(*found, std::string(key));
}

std::vector<JSONReader> JSONReader::elements() const {
    if (!m_value->is_array()) failType("an array");
    std::vector<JSONReader> out;
    out.reserve(m_value->size());
    for (std::size_t i = 0; i < m_value->size(); ++i) out.push_back(child((*m_value)[i], i));
    return out;
}

std::vector<std::pair<std::string, JSONReader>> JSONReader::members() const {
    requireObject();
    std::vector<std::pair<std::string, JSONReader>> out;
    out.reserve(m_value->size());
    for (const auto& [key, value] : m_value->items()) out.emplace_back(key, child(value, key));
    return out;
}

std::int64_t JSONReader::asInteger(std::int64_t minimum, std::uint64_t maximum) const {
    const auto outOfRange = [&]() {
        failHere(fmt::format("must be a whole number between {} and {}", minimum, maximum));
    };
    if (m_value->is_number_unsigned()) {
        const auto value = m_value->get<std::uint64_t>();
        if (value > maximum) outOfRange();
        return static_cast<std::int64_t>(value);
    }
    if (m_value->is_number_integer()) {
        const auto value = m_value->get<std::int64_t>();
        if (value < minimum || (value >= 0 && static_cast<std::uint64_t>(value) > maximum))
            outOfRange();
        return value;
    }
    if (m_value->is_number_float()) {
        // 2.0 names a whole number as well as 2 does; 2.5 does not.
        const double value = m_value->get<double>();
        if (!std::isfinite(value) || value != std::trunc(value)) failHere("must be a whole number");
        // The bounds as doubles round up (INT64_MAX becomes 2^63), so compare against the
        // powers of two exactly and convert before comparing with the caller's bounds.
        constexpr double twoTo63 = 9223372036854775808.0;
        if (value < -twoTo63 || value >= 2 * twoTo63) outOfRange();
        if (value >= 0) {
            const auto whole = static_cast<std::uint64_t>(value);
            if (whole > maximum) outOfRange();
            return static_cast<std::int64_t>(whole);
        }
        const auto whole = static_cast<std::int64_t>(value);
        if (whole < minimum) outOfRange();
        return whole;
    }
    throw JSONDecodingError(JSONDecodingError::Kind::typeMismatch, m_path, "must be a whole number",
                            "a number", jsonTypeWord(*m_value));
}

Date JSONReader::asDate() const {
    const auto fromSeconds = [this](double seconds) {
        const auto date = dateFromSeconds(seconds);
        if (!date) failHere(std::string(dateRangeProblem));
        return *date;
    };
    const auto fromInstant = [this](Instant instant) {
        const auto date = dateFromInstant(instant);
        if (!date) failHere(std::string(dateRangeProblem));
        return *date;
    };
    switch (m_options.dates) {
    case DateCoding::secondsSince1970:
        return fromSeconds(as<double>());
    case DateCoding::secondsSinceReferenceDate:
        return fromSeconds(as<double>() + referenceDateOffset);
    case DateCoding::wire:
        if (m_value->is_number()) return fromSeconds(as<double>());
        if (const auto instant = parseISO8601(as<std::string>())) return fromInstant(*instant);
        failHere("Expected an ISO 8601 date, got " + as<std::string>());
    case DateCoding::iso8601:
    case DateCoding::iso8601WithFractionalSeconds:
        break;
    }
    const auto instant = parseISO8601(as<std::string>());
    if (!instant) failHere("must be an ISO 8601 date such as 2026-01-31T12:00:00Z");
    return fromInstant(*instant);
}

void JSONReader::fail(std::string_view key, std::string_view problem) const {
    JSONPath path = m_path;
    path.emplace_back(std::string(key));
    throw JSONDecodingError(JSONDecodingError::Kind::dataCorrupted, std::move(path),
                            std::string(problem));
}

void JSONReader::failHere(std::string_view problem) const {
    throw JSONDecodingError(JSONDecodingError::Kind::dataCorrupted, m_path, std::string(problem));
}

void JSONReader::failType(std::string_view expected) const {
    throw JSONDecodingError(JSONDecodingError::Kind::typeMismatch, m_path,
                            fmt::format("must be {}", expected), std::string(expected),
                            jsonTypeWord(*m_value));
}

nlohmann::ordered_json encodeDate(Date date, const JSONCodingOptions& options) {
    switch (options.dates) {
    case DateCoding::secondsSince1970:
        return secondsOf(date);
    case DateCoding::secondsSinceReferenceDate:
        return secondsOf(date) - referenceDateOffset;
    case DateCoding::iso8601:
        return formatISO8601(date, false);
    case DateCoding::iso8601WithFractionalSeconds:
    case DateCoding::wire:
        return formatISO8601(date, true);
    }
    return formatISO8601(date, false);
}

nlohmann::ordered_json encodeFiniteNumber(double value, std::string_view name) {
    if (!std::isfinite(value))
        throw VornError::invalidArgument(
            fmt::format("{} must be a finite number to be written as JSON", name));
    return value;
}

std::optional<Date> parseISO8601Date(std::string_view text) {
    const auto instant = parseISO8601(text);
    return instant ? dateFromInstant(*instant) : std::nullopt;
}

bool isISO8601DateOutOfRange(std::string_view text) {
    const auto instant = parseISO8601(text);
    return instant && !dateFromInstant(*instant);
}

nlohmann::ordered_json orderedJSON(nlohmann::json&& tree) {
    return convertedJSON<nlohmann::ordered_json>(tree);
}

nlohmann::json sortedJSON(const nlohmann::ordered_json& tree) {
    return convertedJSON<nlohmann::json>(tree);
}

nlohmann::ordered_json parseJSONText(std::string_view text) {
    try {
        return orderedJSON(nlohmann::json::parse(text));
    } catch (const nlohmann::json::parse_error& error) {
        throw JSONDecodingError(
            JSONDecodingError::Kind::dataCorrupted, {},
            fmt::format("is not valid JSON (syntax error at byte {})", error.byte));
    } catch (const nlohmann::json::exception&) {
        // A number beyond a double's range is the only other way the parser refuses text.
        throw JSONDecodingError(JSONDecodingError::Kind::dataCorrupted, {},
                                "is not valid JSON (a number is out of range)");
    }
}

std::optional<nlohmann::ordered_json> parseJSONTextIfValid(std::string_view text) {
    try {
        return orderedJSON(nlohmann::json::parse(text));
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace vorn
