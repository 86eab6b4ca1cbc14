#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class JSONReader;

// The two date texts of the document format, both ISO 8601 in UTC: whole seconds
// ("2026-10-17T13:02:11Z") and milliseconds ("2026-10-17T13:02:11.250Z").
struct DocumentDates {
    static std::string whole(Date date);
    // Milliseconds are truncated, so a date never moves into the next second when written.
    static std::string fractional(Date date);
    // Either form, and the other ISO 8601 forms the reader knows (other fraction lengths,
    // offsets such as +02:00); nothing for any other text.
    static std::optional<Date> parse(std::string_view text);

    // A date of whole seconds is written whole, any other with milliseconds.
    static nlohmann::ordered_json encode(Date date);
    // A JSON string that parse() reads; another text fails as data corrupted with "expected an
    // ISO 8601 date like 2026-10-17T13:02:11Z, got '<text>'", another type as a type mismatch.
    static Date decode(const JSONReader& in);
};

} // namespace vorn
