#pragma once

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

// The JSON type name of a markup item's kind, without its payload. Style resolution picks a
// kind's defaults by it, and messages, fresh identifiers and the item's "type" key name kinds
// by it. The declaration order is the order of the kinds everywhere (allCases, the lists in
// messages). A plain value: copy it, compare it, send it anywhere.
class ItemKindName {
public:
    enum Case : std::uint8_t {
        arrow,
        line,
        rectangle,
        ellipse,
        text,
        callout,
        step,
        highlighter,
        pen,
        blur,
        pixelate,
        redact,
        spotlight,
        magnifier,
        image,
        stamp,
        star,
        polygon,
        fill,
    };

    constexpr ItemKindName(Case value) : m_case(value) {} // NOLINT: implicit by design

    static const std::array<ItemKindName, 19> allCases;

    // The name whose raw text is exactly the given text (case-sensitive, no trimming). An alias
    // such as "rect" is not a raw text and gives nothing.
    static std::optional<ItemKindName> fromRawValue(std::string_view rawValue);

    constexpr Case value() const { return m_case; }
    // The JSON value of an item's "type".
    std::string_view rawValue() const;

    constexpr auto operator<=>(const ItemKindName&) const = default;

    // Standing alone in JSON a name is its raw text, read back by exact raw text only.
    nlohmann::ordered_json toJSON() const;
    static ItemKindName fromJSON(const JSONReader& in);

private:
    Case m_case;
};

inline constexpr std::array<ItemKindName, 19> ItemKindName::allCases{
    arrow,    line,   rectangle, ellipse,   text,  callout, step, highlighter, pen,  blur,
    pixelate, redact, spotlight, magnifier, image, stamp,   star, polygon,     fill,
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemKindName> {
    std::size_t operator()(vorn::ItemKindName name) const noexcept {
        return std::hash<int>{}(static_cast<int>(name.value()));
    }
};
