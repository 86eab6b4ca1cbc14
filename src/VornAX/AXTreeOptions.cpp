#include "VornAX/AXTreeOptions.hpp"

#include "VornCore/Hashing.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

const AXTreeOptions AXTreeOptions::hitTest{
    .includeActions = false, .messagingTimeout = 0.1, .timeBudget = 0.3};
const AXTreeOptions AXTreeOptions::contextPacket{
    .maxDepth = 8, .maxNodes = 400, .includeActions = false, .maxValueLength = 120};

namespace {

double clampedSeconds(double value, double upper, double fallback) {
    if (!std::isfinite(value) || value <= 0) return fallback;
    return std::min(value, upper);
}

} // namespace

AXTreeOptions AXTreeOptions::clamped() const {
    AXTreeOptions result = *this;
    result.maxDepth = std::clamp<std::int64_t>(maxDepth, 0, depthLimit);
    result.maxNodes = std::clamp<std::int64_t>(maxNodes, 1, nodeLimit);
    result.maxValueLength = std::clamp<std::int64_t>(maxValueLength, 1, 10000);
    result.messagingTimeout = clampedSeconds(messagingTimeout, 5, 0.25);
    result.timeBudget = clampedSeconds(timeBudget, 30, 2);
    return result;
}

} // namespace vorn

std::size_t
std::hash<vorn::AXTreeOptions>::operator()(const vorn::AXTreeOptions& o) const noexcept {
    return vorn::hashValues(o.maxDepth, o.maxNodes, o.includeInvisible, o.includeActions,
                            o.maxValueLength, o.messagingTimeout, o.timeBudget);
}
