#pragma once

#include "VornCapture/OwnWindows.hpp"
#include "VornCapture/WindowServerSnapshot.hpp"
#include "VornCore/Capture/CaptureWarning.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

// How much of a captured window other windows covered when it was taken.
class WindowOcclusion {
public:
    enum class Kind { clear, partlyCovered, covered, offScreen, unknown };

    static constexpr double fullyCoveredThreshold = 0.99;
    static constexpr double clearThreshold = 0.005;
    static constexpr double minimumOccluderAlpha = 0.1;
    static constexpr std::int64_t systemLayer = 20;

    static WindowOcclusion clear() { return WindowOcclusion(Kind::clear, 0); }
    static WindowOcclusion partlyCovered(double fraction) {
        return WindowOcclusion(Kind::partlyCovered, fraction);
    }
    static WindowOcclusion covered() { return WindowOcclusion(Kind::covered, 0); }
    static WindowOcclusion offScreen() { return WindowOcclusion(Kind::offScreen, 0); }
    static WindowOcclusion unknown() { return WindowOcclusion(Kind::unknown, 0); }

    Kind kind() const { return m_kind; }
    // The covered fraction of partlyCovered, rounded to three decimals; 0 for the others.
    double fraction() const { return m_fraction; }

    bool operator==(const WindowOcclusion&) const = default;

    static WindowOcclusion evaluate(std::uint32_t target,
                                    const std::optional<WindowServerSnapshot>& snapshot,
                                    std::int32_t ownProcessID, const OwnWindows& ownWindows);
    // The capture warnings this result adds.
    std::vector<CaptureWarning> warnings() const;
    // The area covered by the rectangles, overlaps counted once.
    static double unionArea(const std::vector<ScreenRect>& rects);

private:
    WindowOcclusion(Kind kind, double fraction) : m_kind(kind), m_fraction(fraction) {}

    Kind m_kind;
    double m_fraction;
};

} // namespace vorn
