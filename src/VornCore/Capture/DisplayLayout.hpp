#pragma once

#include "VornCore/Capture/DisplayInfo.hpp"
#include "VornCore/Geometry/ScreenPoint.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vorn {

class JSONReader;

// The arrangement of all connected displays at one moment. Every lookup is a pure function of
// the list and breaks ties the same way (a primary display first, then the lower display id,
// then the earlier place in the list), so one layout always gives the same answer. An empty
// list is allowed: every lookup then finds no display.
struct DisplayLayout {
    struct Intersection {
        DisplayInfo display;
        ScreenRect overlap; // in global screen points

        bool operator==(const Intersection&) const = default;
    };

    std::vector<DisplayInfo> displays; // in the caller's order, which breaks the last ties

    bool operator==(const DisplayLayout&) const = default;

    // The first display flagged primary, else the first whose frame's stored corner is (0, 0),
    // else the first display.
    std::optional<DisplayInfo> primary() const;
    // The primary display's absolute frame height, the height the AppKit flip needs; 0 when
    // there is no display.
    double primaryDisplayHeight() const;
    // The union of all display frames.
    std::optional<ScreenRect> bounds() const;

    std::optional<DisplayInfo> display(std::uint32_t id) const;
    // The display holding the point by half-open containment, so a point on the shared edge of
    // two side-by-side displays belongs to the right-hand (or lower) one.
    std::optional<DisplayInfo> display(const ScreenPoint& containing) const;
    // The display at the smallest distance from the point (0 on any edge, right and bottom
    // included); only an empty layout gives none.
    std::optional<DisplayInfo> nearestDisplay(const ScreenPoint& point) const;
    // Every display overlapping the rectangle with a positive width and height, the largest
    // overlap first.
    std::vector<Intersection> intersections(const ScreenRect& rect) const;
    // The display a rectangle belongs to: the largest overlap, else the display holding or
    // nearest to its centre; only an empty layout gives none.
    std::optional<DisplayInfo> dominantDisplay(const ScreenRect& rect) const;
    // The display's frame in AppKit's bottom-left screen space, as a ScreenRect holding AppKit
    // coordinates.
    ScreenRect appKitFrame(const DisplayInfo& display) const;

    nlohmann::ordered_json toJSON() const;
    static DisplayLayout fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::DisplayLayout> {
    std::size_t operator()(const vorn::DisplayLayout& layout) const noexcept;
};
