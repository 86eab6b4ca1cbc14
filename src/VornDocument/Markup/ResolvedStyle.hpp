#pragma once

#include "VornDocument/Markup/FontWeight.hpp"
#include "VornDocument/Markup/ItemKindName.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"
#include "VornDocument/Markup/Shadow.hpp"
#include "VornDocument/Markup/Stroke.hpp"
#include "VornDocument/Markup/Style.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// The complete look an item is drawn with: its kind's defaults, then its preset, then its own
// style. The optional fields are absent for "none" and never hold something invisible (a fill
// or background of alpha 0, an invisible shadow). A plain value.
struct ResolvedStyle {
    RGBAColor color;                 // stroke colour of shapes, text colour of text
    std::optional<RGBAColor> fill{}; // absent: no fill
    double strokeWidth = 0;          // pixels
    std::vector<double> dash;        // empty: a solid line
    Stroke::LineCap cap = Stroke::LineCap::round;
    double opacity = 1;             // within 0 to 1 once a style has been applied
    std::optional<Shadow> shadow{}; // absent: no shadow
    std::string font;               // family name
    double size = 0;                // font size in pixels
    FontWeight weight = FontWeight::regular;
    Style::TextAlign align = Style::TextAlign::left;
    std::optional<RGBAColor> background{}; // the pill behind text; absent: none

    // What an item of the kind looks like without any style.
    static ResolvedStyle defaults(ItemKindName kind);

    // The style's set fields laid over this one. Opacity is clamped into 0 to 1; a fill or
    // background of alpha 0 and an invisible shadow become absent, so a style can take away
    // what the kind or the preset gave. Nothing else is checked: a negative width passes.
    ResolvedStyle applying(const Style& style) const;

    bool operator==(const ResolvedStyle&) const = default;
};

} // namespace vorn

template <>
struct std::hash<vorn::ResolvedStyle> {
    std::size_t operator()(const vorn::ResolvedStyle& style) const noexcept;
};
