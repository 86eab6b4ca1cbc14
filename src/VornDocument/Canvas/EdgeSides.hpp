#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

namespace vorn {

class JSONReader;

// A set of the four sides of an image, as a bit set over a signed raw value:
// top 1, right 2, bottom 4, left 8. A plain value.
class EdgeSides {
public:
    using RawValue = std::int64_t;

    constexpr EdgeSides() = default;
    constexpr explicit EdgeSides(RawValue rawValue) : m_rawValue(rawValue) {}
    // The union of the members.
    constexpr EdgeSides(std::initializer_list<EdgeSides> members) {
        for (const auto member : members) m_rawValue |= member.m_rawValue;
    }

    static const EdgeSides top;
    static const EdgeSides right;
    static const EdgeSides bottom;
    static const EdgeSides left;
    static const EdgeSides all;

    // The side names in their fixed order, top, right, bottom, left.
    static constexpr std::array<std::string_view, 4> names{"top", "right", "bottom", "left"};
    static const std::array<std::pair<std::string_view, EdgeSides>, 4> named;

    constexpr RawValue rawValue() const { return m_rawValue; }
    constexpr bool isEmpty() const { return m_rawValue == 0; }
    constexpr bool contains(EdgeSides other) const {
        return (m_rawValue & other.m_rawValue) == other.m_rawValue;
    }
    constexpr bool isSubset(EdgeSides other) const { return other.contains(*this); }
    constexpr bool isSuperset(EdgeSides other) const { return contains(other); }

    constexpr EdgeSides operator|(EdgeSides other) const {
        return EdgeSides(m_rawValue | other.m_rawValue);
    }
    constexpr EdgeSides operator&(EdgeSides other) const {
        return EdgeSides(m_rawValue & other.m_rawValue);
    }
    // The sides of this set that are not in the other.
    constexpr EdgeSides operator-(EdgeSides other) const {
        return EdgeSides(m_rawValue & ~other.m_rawValue);
    }
    constexpr EdgeSides& operator|=(EdgeSides other) { return *this = *this | other; }
    constexpr EdgeSides& operator&=(EdgeSides other) { return *this = *this & other; }
    constexpr EdgeSides& operator-=(EdgeSides other) { return *this = *this - other; }

    constexpr bool operator==(const EdgeSides&) const = default;

    // The sides one word names: "all" and the four names exactly; lenient reading
    // normalises the word first and also takes spellings such as "upper", "none"
    // or "left-right". None when the word names no sides.
    static std::optional<EdgeSides> parse(std::string_view word, bool lenient);

    // Exactly all four sides as "all", any other set as an array of names in the
    // fixed order.
    nlohmann::ordered_json toJSON() const;
    // One word (see parse) or an array of words joined by union.
    static EdgeSides fromJSON(const JSONReader& in);

private:
    RawValue m_rawValue = 0;
};

inline constexpr EdgeSides EdgeSides::top(EdgeSides::RawValue{1});
inline constexpr EdgeSides EdgeSides::right(EdgeSides::RawValue{2});
inline constexpr EdgeSides EdgeSides::bottom(EdgeSides::RawValue{4});
inline constexpr EdgeSides EdgeSides::left(EdgeSides::RawValue{8});
inline constexpr EdgeSides EdgeSides::all(EdgeSides::RawValue{15});

inline constexpr std::array<std::pair<std::string_view, EdgeSides>, 4> EdgeSides::named{{
    {"top", EdgeSides::top},
    {"right", EdgeSides::right},
    {"bottom", EdgeSides::bottom},
    {"left", EdgeSides::left},
}};

} // namespace vorn

template <>
struct std::hash<vorn::EdgeSides> {
    std::size_t operator()(vorn::EdgeSides sides) const noexcept {
        return std::hash<vorn::EdgeSides::RawValue>{}(sides.rawValue());
    }
};
