#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <chrono>

namespace vorn {

// Stored article values count time in seconds, with fraction, since 2001-01-01 00:00:00 UTC,
// whatever date coding the surrounding JSON uses.
inline constexpr double articleDateEpochOffset = 978307200; // 1970 to 2001, in seconds

// Rounded to whole microseconds: a double of today's seconds holds no finer step, and
// truncating would move a written date each time it is read back.
inline Date articleDateFromSeconds(double seconds) {
    const std::chrono::duration<double> sinceEpoch(seconds + articleDateEpochOffset);
    return Date(std::chrono::round<std::chrono::microseconds>(sinceEpoch));
}

inline double articleDateSeconds(Date date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count() - articleDateEpochOffset;
}

} // namespace vorn
