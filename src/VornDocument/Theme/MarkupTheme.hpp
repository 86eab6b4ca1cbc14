#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"
#include "VornDocument/Markup/FontWeight.hpp"
#include "VornDocument/Markup/ItemKindName.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"
#include "VornDocument/Markup/Shadow.hpp"
#include "VornDocument/Markup/Stroke.hpp"
#include "VornDocument/Markup/Style.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// Answers whether a font family is installed on this machine. Themes never download fonts:
// a family that is not installed falls back to the theme's fallback family, then "SF Pro".
using FontAvailability = std::function<bool(const std::string& family)>;

// A named, self-contained set of colour roles, two fonts with a fallback family, a stroke
// style, a shadow switch and a corner radius, from which markup item styles are made. A plain
// value: copied freely, compared by value. Nothing is checked here: ranges are the file
// checks' and the builder's business.
struct MarkupTheme {
    struct Source {
        enum class Kind : std::uint8_t { builtIn, agent, user, imported };
        static const std::array<Kind, 4> allKinds;

        Kind kind = Kind::imported;
        std::optional<std::string> url{}; // a record only: never opened or fetched
        std::optional<Date> createdAt{};
        std::optional<std::string> client{};    // display name of the AI client
        std::optional<std::string> clientKey{}; // consent key of the AI client

        bool operator==(const Source&) const = default;

        // "kind" always; the other members only when set.
        nlohmann::ordered_json toJSON() const;
        static Source fromJSON(const JSONReader& in);
    };

    struct Colors {
        // The eleven roles in field order; the palette is not a role.
        enum class Role : std::uint8_t {
            accent,
            secondary,
            highlight,
            text,
            textBackground,
            calloutFill,
            calloutText,
            stepFill,
            stepText,
            redact,
            spotlightRing,
        };
        static const std::array<Role, 11> allRoles;

        RGBAColor accent;
        std::optional<RGBAColor> secondary{};
        std::optional<RGBAColor> highlight{};
        std::optional<RGBAColor> text{};
        std::optional<RGBAColor> textBackground{}; // empty: no pill
        std::optional<RGBAColor> calloutFill{};
        std::optional<RGBAColor> calloutText{};
        std::optional<RGBAColor> stepFill{};
        std::optional<RGBAColor> stepText{};
        std::optional<RGBAColor> redact{};
        std::optional<RGBAColor> spotlightRing{};
        std::vector<RGBAColor> palette{}; // editor swatches in order; empty: the usual ones

        // The role's colour; the accent is always there.
        std::optional<RGBAColor> operator[](Role role) const;
        // Stores a colour or empties the role. The accent cannot be emptied: writing nothing
        // to it leaves it as it was.
        void set(Role role, std::optional<RGBAColor> color);

        bool operator==(const Colors&) const = default;

        // Every role present, an empty one as null, then the palette.
        nlohmann::ordered_json toJSON() const;
        static Colors fromJSON(const JSONReader& in);
    };

    struct Fonts {
        struct Font {
            std::string family; // as the font manager names it
            FontWeight weight = FontWeight::regular;

            bool operator==(const Font&) const = default;

            nlohmann::ordered_json toJSON() const;
            static Font fromJSON(const JSONReader& in);
        };

        Font label{"SF Pro", FontWeight::semibold}; // text labels and step numbers
        Font body{"SF Pro", FontWeight::regular};   // callout text
        std::string fallback = "SF Pro";

        // Label, body and fallback family, each dropped when it equals an earlier one after
        // lower-casing; the first spelling is kept.
        std::vector<std::string> families() const;

        bool operator==(const Fonts&) const = default;

        nlohmann::ordered_json toJSON() const;
        static Fonts fromJSON(const JSONReader& in);
    };

    struct ThemeStroke {
        double width = 4; // points
        Stroke::LineCap cap = Stroke::LineCap::round;

        bool operator==(const ThemeStroke&) const = default;

        nlohmann::ordered_json toJSON() const;
        static ThemeStroke fromJSON(const JSONReader& in);
    };

    // The three looks of a theme, in the order the applier tries them.
    enum class Variant : std::uint8_t { bold, soft, ink };
    static const std::array<Variant, 3> allVariants;

    // A theme's colours with every role filled; only the text background may stay empty.
    struct ResolvedColors {
        RGBAColor accent;
        RGBAColor secondary;
        RGBAColor highlight;
        RGBAColor text;
        std::optional<RGBAColor> textBackground{};
        RGBAColor calloutFill;
        RGBAColor calloutText;
        RGBAColor stepFill;
        RGBAColor stepText;
        RGBAColor redact;
        RGBAColor spotlightRing;

        bool operator==(const ResolvedColors&) const = default;
    };

    // The families to draw with and those the theme names but the machine lacks (in the order
    // they failed, without duplicates).
    struct FontPicks {
        std::string label;
        std::string body;
        std::vector<std::string> missing;

        bool operator==(const FontPicks&) const = default;
    };

    std::string id; // empty when a theme object names none
    std::string name;
    Source source;
    Colors colors;
    Fonts fonts{};
    ThemeStroke stroke{};
    bool shadow = false;
    double cornerRadius = 0; // points

    static constexpr std::string_view format = "kivvo.markup-theme/1";
    static constexpr std::string_view formatPrefix = "kivvo.markup-theme/";
    static constexpr std::string_view fileExtension = "kivvotheme";
    static constexpr std::size_t maximumFileSize = 65536;

    // The default text and redaction colour, #1C1C1E.
    static constexpr RGBAColor ink{28, 28, 30, 255};
    // The alpha of a highlight taken from the palette (about 45 %).
    static constexpr std::uint8_t defaultHighlightAlpha = 115;
    // The soft drop shadow of themed strokes, shapes and badges, in points.
    static const Shadow strokeShadow;

    // The three built-in themes, made once on first use, safely from any thread.
    static const MarkupTheme& classic();
    static const MarkupTheme& nightShift();
    static const MarkupTheme& reradeza();
    // Classic, Night Shift, Reradeza.
    static const std::vector<MarkupTheme>& builtIns();
    // Classic's id: the default when none is set or the chosen theme is gone.
    static const std::string& defaultID();

    bool isBuiltIn() const { return source.kind == Source::Kind::builtIn; }

    // Every empty role filled from the accent and the palette; the accent made opaque.
    ResolvedColors resolvedColors() const;
    // The label and body families to draw with: the family, else the fallback, else "SF Pro".
    FontPicks fontFamilies(const FontAvailability& isAvailable) const;
    // The style, in points, that the theme lends an item of the kind in the look; nothing for
    // kinds that take none (blur, pixelate, redact, image). Absent families mean the theme's.
    std::optional<Style> style(ItemKindName kind, Variant variant,
                               const std::optional<std::string>& labelFont = std::nullopt,
                               const std::optional<std::string>& bodyFont = std::nullopt) const;
    // The palette colour nearest to hue 100° among those of hue 70°...130° and chroma ≥ 0.08,
    // made opaque; the earliest wins ties.
    static std::optional<RGBAColor> yellowest(const std::vector<RGBAColor>& palette);

    bool operator==(const MarkupTheme&) const = default;

    // Every member present, "format" carrying the current tag, dates in ISO 8601.
    nlohmann::ordered_json toJSON() const;
    // Forgiving about what is missing, strict about what is present; the first fault fails.
    static MarkupTheme fromJSON(const JSONReader& in);
};

inline constexpr std::array<MarkupTheme::Source::Kind, 4> MarkupTheme::Source::allKinds{
    Kind::builtIn, Kind::agent, Kind::user, Kind::imported};
inline constexpr std::array<MarkupTheme::Colors::Role, 11> MarkupTheme::Colors::allRoles{
    Role::accent,         Role::secondary,   Role::highlight,    Role::text,
    Role::textBackground, Role::calloutFill, Role::calloutText,  Role::stepFill,
    Role::stepText,       Role::redact,      Role::spotlightRing};
inline constexpr std::array<MarkupTheme::Variant, 3> MarkupTheme::allVariants{
    Variant::bold, Variant::soft, Variant::ink};
inline constexpr Shadow MarkupTheme::strokeShadow{RGBAColor{0, 0, 0, 85}, 6, 0, 2};

// Raw values, matched exactly (case matters).
std::string_view rawValue(MarkupTheme::Source::Kind kind);
std::optional<MarkupTheme::Source::Kind> sourceKindFromRawValue(std::string_view raw);
std::string_view rawValue(MarkupTheme::Colors::Role role);
std::optional<MarkupTheme::Colors::Role> colorRoleFromRawValue(std::string_view raw);
std::string_view rawValue(MarkupTheme::Variant variant);
std::optional<MarkupTheme::Variant> variantFromRawValue(std::string_view raw);

} // namespace vorn

template <>
struct std::hash<vorn::MarkupTheme> {
    std::size_t operator()(const vorn::MarkupTheme& theme) const noexcept;
};
