#pragma once

#include "VornCore/JSON/RawValues.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// How several captures are combined into one image: stacked, side by side, in a grid or as a
// before-and-after pair, with optional labels above the panes and a background around them.
// Stored with every combined image in the Library and returned to agents, so its JSON form
// stays readable across versions. A plain value; nothing is checked until validate().
struct CombineLayout {
    enum class Arrangement {
        vertical,    // one column, top to bottom
        horizontal,  // one row, left to right
        grid,        // rows of `columns` panes, filled row by row
        beforeAfter, // one row of exactly two panes, labelled and height-matched by default
    };

    // Where a smaller pane sits in its cell, on both axes: left/top, middle, right/bottom.
    enum class Alignment { start, center, end };

    // Panes are only ever scaled down to the narrowest width or the lowest height.
    enum class Match { none, width, height };

    // What fills the space around and between the panes.
    class Background {
    public:
        enum class Kind { transparent, white, color, wallpaper };

        static Background transparent() { return Background(Kind::transparent); }
        static Background white() { return Background(Kind::white); }
        static Background color(RGBAColor color);
        // The identifier of a built-in wallpaper.
        static Background wallpaper(std::string id);

        // "transparent", "none", "clear", "white", "#RRGGBB[AA]" or a wallpaper name written
        // loosely; surrounding spaces and tabs are ignored. Nothing for anything else.
        static std::optional<Background> fromString(std::string_view text);

        Kind kind() const { return m_kind; }
        // Present exactly for `color`.
        std::optional<RGBAColor> colorValue() const;
        // Present exactly for `wallpaper`.
        const std::optional<std::string>& wallpaperID() const { return m_wallpaperID; }

        // "transparent", "white", the wallpaper identifier, or the colour as "#RRGGBB" when it
        // is opaque and "#RRGGBBAA" otherwise.
        std::string stringValue() const;
        // Whether dark label text reads on this background.
        bool isLight() const;

        bool operator==(const Background&) const = default;

        nlohmann::ordered_json toJSON() const;
        // Fails with "unknown background '<text>'" for a string fromString does not take.
        static Background fromJSON(const JSONReader& in);

    private:
        explicit Background(Kind kind) : m_kind(kind) {}

        Kind m_kind = Kind::white;
        RGBAColor m_color = RGBAColors::clear;    // kept only for `color`
        std::optional<std::string> m_wallpaperID; // kept only for `wallpaper`
    };

    // The texts that label the two panes of a before-after layout, chosen by the caller.
    struct LabelDefaults {
        std::string before;
        std::string after;
    };

    static constexpr int minimumColumns = 2;
    static constexpr int maximumColumns = 4;
    static constexpr double maximumGap = 64;      // points
    static constexpr double maximumPadding = 128; // points
    static constexpr std::size_t maxPanes = 24;
    static constexpr std::size_t maxLabelLength = 80;
    static constexpr std::int64_t largeSide = 16000;
    static constexpr std::int64_t maxSide = 32000;
    static constexpr double labelBand = 30;     // points
    static constexpr double labelFontSize = 15; // points, multiplied by the plan's scale

    // Every field; a missing `showsLabels` is true exactly for a before-after layout.
    struct Parameters {
        Arrangement arrangement = Arrangement::horizontal;
        int columns = 2;
        double gap = 16;
        Alignment alignment = Alignment::center;
        std::optional<Match> match = {};
        Background background = Background::white();
        double padding = 16;
        std::optional<bool> showsLabels = {};
        std::optional<std::vector<std::string>> labels = {};
    };

    CombineLayout();
    explicit CombineLayout(Parameters parameters);

    Arrangement arrangement = Arrangement::horizontal;
    int columns = 2; // panes per row of a grid
    double gap = 16; // points between neighbouring panes
    Alignment alignment = Alignment::center;
    std::optional<Match> match; // absent: automatic, see resolvedMatch()
    Background background = Background::white();
    double padding = 16; // points around all panes
    bool showsLabels = false;
    std::optional<std::vector<std::string>> labels; // one per pane, by position

    bool operator==(const CombineLayout&) const = default;

    // `match` when set; otherwise heights are matched for before-after and nothing else.
    Match resolvedMatch() const;

    // Throws VornError invalid_argument for the first field out of range and, when a pane
    // count is given, for a count the arrangement cannot take.
    void validate(std::optional<std::int64_t> paneCount = std::nullopt) const;

    // The label of one pane: its entry in `labels` when there is one (a blank entry hides the
    // label), else the before/after default for those layouts, else the caption trimmed and
    // cut to maxLabelLength characters. Nothing when labels are hidden.
    std::optional<std::string> label(std::size_t pane, const std::optional<std::string>& caption,
                                     const LabelDefaults& defaults) const;

    // "match" and "labels" only when present, every other key always.
    nlohmann::ordered_json toJSON() const;
    // Every key optional with the defaults above; enumerations must be exact raw values.
    // Unknown keys are ignored and ranges are left to validate().
    static CombineLayout fromJSON(const JSONReader& in);
};

inline constexpr RawValueTable<CombineLayout::Arrangement, 4> combineArrangementRawValues{{
    {CombineLayout::Arrangement::vertical, "vertical"},
    {CombineLayout::Arrangement::horizontal, "horizontal"},
    {CombineLayout::Arrangement::grid, "grid"},
    {CombineLayout::Arrangement::beforeAfter, "before-after"},
}};

inline constexpr RawValueTable<CombineLayout::Alignment, 3> combineAlignmentRawValues{{
    {CombineLayout::Alignment::start, "start"},
    {CombineLayout::Alignment::center, "center"},
    {CombineLayout::Alignment::end, "end"},
}};

inline constexpr RawValueTable<CombineLayout::Match, 3> combineMatchRawValues{{
    {CombineLayout::Match::none, "none"},
    {CombineLayout::Match::width, "width"},
    {CombineLayout::Match::height, "height"},
}};

constexpr std::string_view rawValue(CombineLayout::Arrangement arrangement) {
    return rawValueIn(combineArrangementRawValues, arrangement);
}

constexpr std::string_view rawValue(CombineLayout::Alignment alignment) {
    return rawValueIn(combineAlignmentRawValues, alignment);
}

constexpr std::string_view rawValue(CombineLayout::Match match) {
    return rawValueIn(combineMatchRawValues, match);
}

} // namespace vorn

template <>
struct std::hash<vorn::CombineLayout> {
    std::size_t operator()(const vorn::CombineLayout& layout) const noexcept;
};
