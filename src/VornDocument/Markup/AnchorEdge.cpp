#include "VornDocument/Markup/AnchorEdge.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace vorn {

namespace {

enum class Vertical { none, top, bottom };
enum class Horizontal { none, left, right };

template <std::size_t N>
bool isOneOf(std::string_view word, const std::array<std::string_view, N>& words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

} // namespace

std::optional<AnchorEdge> AnchorEdge::fromRawValue(std::string_view rawValue) {
    return caseFromRawValue(LenientEnumTraits<AnchorEdge>::rawValues, rawValue);
}

std::optional<AnchorEdge> AnchorEdge::lenientValue(std::string_view normalized) {
    static constexpr std::array<std::string_view, 6> automaticWords{
        "automatic", "nearest", "closest", "nearest-edge", "closest-edge", "facing"};
    static constexpr std::array<std::string_view, 4> topWords{"top", "upper", "above", "north"};
    static constexpr std::array<std::string_view, 4> bottomWords{"bottom", "lower", "below",
                                                                 "south"};
    static constexpr std::array<std::string_view, 4> leftWords{"left", "leading", "west", "start"};
    static constexpr std::array<std::string_view, 4> rightWords{"right", "trailing", "east", "end"};
    static constexpr std::array<std::string_view, 6> centerWords{"center", "centre",   "middle",
                                                                 "mid",    "centered", "centred"};

    if (isOneOf(normalized, automaticWords)) return automatic;

    // Words combine into a corner; a later word on the same axis overrides an earlier one, so
    // "left-right" reads as right.
    Vertical vertical = Vertical::none;
    Horizontal horizontal = Horizontal::none;
    std::size_t start = 0;
    while (start <= normalized.size()) {
        const std::size_t end = std::min(normalized.find('-', start), normalized.size());
        const std::string_view word = normalized.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        if (isOneOf(word, topWords))
            vertical = Vertical::top;
        else if (isOneOf(word, bottomWords))
            vertical = Vertical::bottom;
        else if (isOneOf(word, leftWords))
            horizontal = Horizontal::left;
        else if (isOneOf(word, rightWords))
            horizontal = Horizontal::right;
        else if (!isOneOf(word, centerWords))
            return std::nullopt;
    }
    switch (vertical) {
    case Vertical::top:
        if (horizontal == Horizontal::left) return topLeft;
        if (horizontal == Horizontal::right) return topRight;
        return top;
    case Vertical::bottom:
        if (horizontal == Horizontal::left) return bottomLeft;
        if (horizontal == Horizontal::right) return bottomRight;
        return bottom;
    case Vertical::none:
        if (horizontal == Horizontal::left) return left;
        if (horizontal == Horizontal::right) return right;
        return center;
    }
    return center;
}

std::string_view AnchorEdge::rawValue() const {
    return rawValueIn(LenientEnumTraits<AnchorEdge>::rawValues, *this);
}

PixelPoint AnchorEdge::point(const PixelRect& frame) const {
    const double x = frame.x;
    const double y = frame.y;
    const double w = frame.width;
    const double h = frame.height;
    switch (m_case) {
    case left:
        return {x, y + h / 2};
    case right:
        return {x + w, y + h / 2};
    case top:
        return {x + w / 2, y};
    case bottom:
        return {x + w / 2, y + h};
    case topLeft:
        return {x, y};
    case topRight:
        return {x + w, y};
    case bottomLeft:
        return {x, y + h};
    case bottomRight:
        return {x + w, y + h};
    case center:
    case automatic:
        break;
    }
    return {x + w / 2, y + h / 2};
}

PixelPoint AnchorEdge::autoPoint(const PixelRect& frame, const PixelRect& target, double gap) {
    // Facing coordinates on each axis, set only where the rectangles are apart on that axis.
    std::optional<std::pair<double, double>> facingX; // frame's x, target's x
    std::optional<std::pair<double, double>> facingY;
    if (frame.maxX() <= target.minX()) facingX = {{frame.maxX(), target.minX()}};
    if (target.maxX() <= frame.minX()) facingX = {{frame.minX(), target.maxX()}};
    if (target.maxY() <= frame.minY())
        facingY = {{frame.minY(), target.maxY()}};
    else if (frame.maxY() <= target.minY())
        facingY = {{frame.maxY(), target.minY()}};

    const PixelPoint frameCenter{(frame.minX() + frame.maxX()) / 2,
                                 (frame.minY() + frame.maxY()) / 2};
    PixelPoint point;
    PixelPoint direction;
    if (!facingX && !facingY) {
        return frameCenter;
    } else if (!facingX) {
        const double middle =
            (std::max(frame.minX(), target.minX()) + std::min(frame.maxX(), target.maxX())) / 2;
        point = {middle, facingY->first};
        direction = {0, facingY->second - facingY->first};
    } else if (!facingY) {
        const double middle =
            (std::max(frame.minY(), target.minY()) + std::min(frame.maxY(), target.maxY())) / 2;
        point = {facingX->first, middle};
        direction = {facingX->second - facingX->first, 0};
    } else {
        point = {facingX->first, facingY->first};
        direction = {facingX->second - facingX->first, facingY->second - facingY->first};
    }

    const double length = std::hypot(direction.x, direction.y);
    if (!(length > 0) || !(gap > 0) || !std::isfinite(gap)) return point;
    const double step = std::min(gap, length / 2) / length;
    return {point.x + direction.x * step, point.y + direction.y * step};
}

} // namespace vorn
