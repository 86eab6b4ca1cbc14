#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace vorn {

class JSONReader;

// Which point of an anchor's frame a position takes. The declaration order is the order of
// allCases and of the valid values listed in messages. A plain value.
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

    static const std::array<AnchorEdge, 10> allCases;
    // The noun that names the type in decoding messages.
    static constexpr std::string_view typeName = "edge";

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

    nlohmann::json toJSON() const;
    static AnchorEdge fromJSON(const JSONReader& in);

private:
    Case m_case;
};

inline constexpr std::array<AnchorEdge, 10> AnchorEdge::allCases{
    center, left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight, automatic,
};

} // namespace vorn

template <>
struct std::hash<vorn::AnchorEdge> {
    std::size_t operator()(vorn::AnchorEdge edge) const noexcept {
        return std::hash<int>{}(static_cast<int>(edge.value()));
    }
};
