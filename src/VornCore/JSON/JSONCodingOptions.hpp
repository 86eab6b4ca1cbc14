#pragma once

#include <chrono>

namespace vorn {

// How dates travel. Each carrying format fixes its own; the default is ISO 8601 in UTC. Kept
// apart from the reader so that values carrying dates can name these without pulling the JSON
// parser into every file that includes them.
enum class DateCoding {
    iso8601,                      // 2026-12-17T18:53:25Z
    iso8601WithFractionalSeconds, // 2026-12-17T18:53:25.123Z
    secondsSince1970,
    secondsSinceReferenceDate, // seconds since 2001-01-01T00:00:00Z
    // The agent protocol's: written with fractional seconds; read from seconds since 1970 or
    // from ISO 8601 text with or without a fraction.
    wire,
};

struct JSONCodingOptions {
    DateCoding dates = DateCoding::iso8601;
    // Input from agents and the command line is read leniently (alias spellings, unknown
    // members refused with suggestions); stored files are read strictly. Types that offer a
    // lenient reading look at this flag; the reader itself behaves the same either way.
    bool lenient = false;
};

using Date = std::chrono::system_clock::time_point;

} // namespace vorn
