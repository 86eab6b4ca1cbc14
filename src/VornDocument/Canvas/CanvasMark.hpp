#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace vorn {

class JSONReader;

// The small made-with mark the renderer draws in one corner of a Beautify background; the value
// only chooses the corner. A plain value.
struct CanvasMark {
    class Corner {
    public:
        enum Case : std::uint8_t { topLeft, topRight, bottomLeft, bottomRight };

        constexpr Corner(Case value) : m_case(value) {} // NOLINT: implicit by design

        static const std::array<Corner, 4> allCases;
        // Exactly a raw value: case-sensitive, nothing trimmed.
        static std::optional<Corner> fromRawValue(std::string_view rawValue);

        constexpr Case value() const { return m_case; }
        // The case name as written ("topLeft").
        std::string_view rawValue() const;

        constexpr bool operator==(const Corner&) const = default;

        nlohmann::ordered_json toJSON() const;
        static Corner fromJSON(const JSONReader& in);

    private:
        Case m_case;
    };

    // Wherever a mark is asked for without a corner.
    static constexpr Corner::Case defaultCorner = Corner::bottomRight;

    Corner corner = defaultCorner;

    bool operator==(const CanvasMark&) const = default;

    // Letters only, any case: "Top-Left", "top_left" and "TOP LEFT" all name topLeft.
    static std::optional<Corner> cornerNamed(std::string_view name);

    // Always {"corner": raw value}, the default corner included.
    nlohmann::ordered_json toJSON() const;
    // Strict: an object with an optional exact "corner". Lenient input also takes true (the
    // default corner), a corner name in any spelling, and refuses unknown keys.
    static CanvasMark fromJSON(const JSONReader& in);
};

inline constexpr std::array<CanvasMark::Corner, 4> CanvasMark::Corner::allCases{
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
};

} // namespace vorn

template <>
struct std::hash<vorn::CanvasMark> {
    std::size_t operator()(const vorn::CanvasMark& mark) const noexcept {
        return std::hash<int>{}(static_cast<int>(mark.corner.value()));
    }
};
