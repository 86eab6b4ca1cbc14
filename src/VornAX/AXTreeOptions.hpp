#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vorn {

// How much of another application one read may take. Any values may be passed in; providers
// read through `clamped()`, so out-of-range limits are brought into range, never refused.
struct AXTreeOptions {
    std::int64_t maxDepth = 12; // levels below the root; nodes at maxDepth come without children
    std::int64_t maxNodes = 2000;
    bool includeInvisible = false;
    bool includeActions = true;
    std::int64_t maxValueLength = 200; // characters
    double messagingTimeout = 0.25;    // seconds per request to the application
    double timeBudget = 2;             // seconds for the whole read

    static constexpr std::int64_t depthLimit = 64;
    static constexpr std::int64_t nodeLimit = 10000;
    static constexpr std::int64_t textLimit = 500; // characters kept of a title, label, identifier

    static const AXTreeOptions hitTest;
    static const AXTreeOptions contextPacket;

    bool operator==(const AXTreeOptions&) const = default;

    AXTreeOptions clamped() const;
};

} // namespace vorn

template <>
struct std::hash<vorn::AXTreeOptions> {
    std::size_t operator()(const vorn::AXTreeOptions& options) const noexcept;
};
