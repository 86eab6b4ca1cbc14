#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornDocument/Coding/LenientStringEnum.hpp"

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace vorn {

// Which point of an anchor's frame a position takes. The declaration order is the order of
// allCases and of the valid values listed in messages. Written as its raw value; lenient input
// may also use free spellings ("upper left", "nearest edge"). A plain value.
class AnchorEdge {
public:
    enum Case : std::uint8_t {
        center,
        left,
        right,
        top,
        bottom,
        topLeft,
        topRight,
        bottomLeft,
        bottomRight,
        // Written "auto": the point of the frame that faces a target. C++ reserves the word.
        automatic,
    };

    constexpr AnchorEdge(Case value) : m_case(value) {} // NOLINT: implicit by design
    // The centre, so that the type can sit in containers and be read generically.
    constexpr AnchorEdge() = default;

    static const std::array<AnchorEdge, 10> allCases;

    // Exactly the JSON values ("top-left", "auto"), case-sensitive; nothing for other text.
    static std::optional<AnchorEdge> fromRawValue(std::string_view rawValue);
    // The further spellings lenient input may use ("upper left", "nearest edge"), given text
    // already normalised to lower-case words joined by single hyphens.
    static std::optional<AnchorEdge> lenientValue(std::string_view normalized);

    constexpr Case value() const { return m_case; }
    std::string_view rawValue() const;

    // The edge's point on the frame as given (y downwards); center and automatic give the
    // centre, since the automatic point needs a target.
    PixelPoint point(const PixelRect& frame) const;

    // The point of the frame that faces the target, pushed toward it by the gap but never past
    // the midpoint between the two. Overlapping rectangles give the frame's centre, and a gap
    // that is not a positive finite number leaves the facing point where it is.
    static PixelPoint autoPoint(const PixelRect& frame, const PixelRect& target, double gap);

    constexpr auto operator<=>(const AnchorEdge&) const = default;

private:
    Case m_case = center;
};

inline constexpr std::array<AnchorEdge, 10> AnchorEdge::allCases{
    center, left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight, automatic,
};

template <>
struct LenientEnumTraits<AnchorEdge> {
    static constexpr std::string_view typeName = "edge";
    static constexpr RawValueTable<AnchorEdge, 10> rawValues{{
        {AnchorEdge::center, "center"},
        {AnchorEdge::left, "left"},
        {AnchorEdge::right, "right"},
        {AnchorEdge::top, "top"},
        {AnchorEdge::bottom, "bottom"},
        {AnchorEdge::topLeft, "top-left"},
        {AnchorEdge::topRight, "top-right"},
        {AnchorEdge::bottomLeft, "bottom-left"},
        {AnchorEdge::bottomRight, "bottom-right"},
        {AnchorEdge::automatic, "auto"},
    }};
    static std::optional<AnchorEdge> lenientValue(std::string_view normalized) {
        return AnchorEdge::lenientValue(normalized);
    }
};

} // namespace vorn

template <>
struct std::hash<vorn::AnchorEdge> {
    std::size_t operator()(vorn::AnchorEdge edge) const noexcept {
        return std::hash<int>{}(static_cast<int>(edge.value()));
    }
};
