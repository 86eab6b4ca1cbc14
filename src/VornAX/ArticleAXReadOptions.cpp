#include "VornAX/ArticleAXReadOptions.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

ArticleAXReadOptions ArticleAXReadOptions::clamped() const {
    const auto positive = [](double value, double upper, double fallback) {
        return std::isfinite(value) && value > 0 ? std::min(value, upper) : fallback;
    };
    ArticleAXReadOptions result = *this;
    result.messagingTimeout = positive(messagingTimeout, 1.0, 0.75);
    result.maxNodes = std::clamp<std::int64_t>(maxNodes, 1, 100000);
    result.timeBudget = positive(timeBudget, 10.0, 2.5);
    // Zero means no waiting and stays (negative zero included).
    result.fillWait = std::isfinite(fillWait) && fillWait >= 0 ? std::min(fillWait, 5.0) : 3.0;
    result.maxParagraphs = std::clamp<std::int64_t>(maxParagraphs, 1, 10000);
    return result;
}

} // namespace vorn
