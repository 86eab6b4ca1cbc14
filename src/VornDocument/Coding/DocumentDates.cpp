#include "VornDocument/Coding/DocumentDates.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

std::string DocumentDates::whole(Date date) {
    return encodeDate(date, {.dates = DateCoding::iso8601}).get<std::string>();
}

std::string DocumentDates::fractional(Date date) {
    return encodeDate(date, {.dates = DateCoding::iso8601WithFractionalSeconds}).get<std::string>();
}

std::optional<Date> DocumentDates::parse(std::string_view text) { return parseISO8601Date(text); }

nlohmann::ordered_json DocumentDates::encode(Date date) {
    const bool isWhole = std::chrono::floor<std::chrono::seconds>(date) == date;
    return isWhole ? whole(date) : fractional(date);
}

Date DocumentDates::decode(const JSONReader& in) {
    const auto text = in.as<std::string>();
    const auto date = parse(text);
    if (!date && isISO8601DateOutOfRange(text))
        in.failHere("expected a date between 1677-09-22 and 2262-04-11, got '" + text + "'");
    if (!date)
        in.failHere("expected an ISO 8601 date like 2026-10-17T13:02:11Z, got '" + text + "'");
    return *date;
}

} // namespace vorn
