#pragma once

#include <cstdint>

namespace vorn {

// The limits of one article read through accessibility. Readers clamp them before use, so any
// values may be passed in.
struct ArticleAXReadOptions {
    double messagingTimeout; // seconds per answer of the other application
    std::int64_t maxNodes;
    double timeBudget; // seconds for the whole read
    double fillWait;   // seconds to wait for a browser page's tree to be filled
    std::int64_t maxParagraphs;

    bool operator==(const ArticleAXReadOptions&) const = default;

    ArticleAXReadOptions clamped() const;
};

} // namespace vorn
