#pragma once

#include "VornDocument/Markup/RGBAColor.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace vorn {

class JSONReader;

// One measured colour pair of a theme: how its text reads on its own fills, how the accent
// reads on light and dark screenshots. Travels unchanged to agents and the theme editor.
struct MarkupThemeContrastCheck {
    std::string pair; // "calloutText on calloutFill", "accent on a dark screenshot", …
    RGBAColor foreground;
    RGBAColor background;
    double ratio = 1;     // WCAG ratio truncated to two decimals
    double target = 0;    // the ratio the pair must reach
    bool passes = false;  // the untruncated ratio reaches the target
    double apca = 0;      // APCA Lc of the foreground as text, one decimal
    bool fixable = false; // one of the three text pairs that fixing adjusts

    bool operator==(const MarkupThemeContrastCheck&) const = default;

    nlohmann::ordered_json toJSON() const;
    // Every key required; unknown keys ignored.
    static MarkupThemeContrastCheck fromJSON(const JSONReader& in);
};

// One text colour that fixing changed.
struct MarkupThemeAdjustment {
    std::string role;                  // "calloutText", "stepText" or "text"
    std::optional<RGBAColor> before{}; // none when the role was derived
    RGBAColor after;
    double ratio = 1; // of `after` on the pair's background, truncated to two decimals
    double target = 0;
    std::string against; // "calloutFill", "stepFill" or "textBackground"
    std::string reason;  // one sentence for the user

    bool operator==(const MarkupThemeAdjustment&) const = default;

    // "before" only when set.
    nlohmann::ordered_json toJSON() const;
    // Every key but "before" required; unknown keys ignored.
    static MarkupThemeAdjustment fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::MarkupThemeContrastCheck> {
    std::size_t operator()(const vorn::MarkupThemeContrastCheck& check) const noexcept;
};

template <>
struct std::hash<vorn::MarkupThemeAdjustment> {
    std::size_t operator()(const vorn::MarkupThemeAdjustment& adjustment) const noexcept;
};
