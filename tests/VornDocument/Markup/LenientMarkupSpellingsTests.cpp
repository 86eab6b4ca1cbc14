#include "VornDocument/Markup/LenientMarkupSpellings.hpp"

#include "VornDocument/Markup/FontWeight.hpp"
#include "VornDocument/Markup/Stroke.hpp"
#include "VornDocument/Markup/Style.hpp"
#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>

namespace vorn {

// Stand-ins for enumerations whose owners live elsewhere, wired the way those owners wire them.
enum class TestUnits { pixels, screen };
enum class TestArrowHead { none, open, filled, dot, bar };
enum class TestArrowPath { straight, curved };
enum class TestTailShape { automatic, wedge, line };
enum class TestSpotlightShape { rect, ellipse };

template <>
struct LenientEnumTraits<TestUnits> {
    static constexpr std::string_view typeName = "units value";
    static constexpr RawValueTable<TestUnits, 2> rawValues{
        {{TestUnits::pixels, "pixels"}, {TestUnits::screen, "screen"}}};
    static std::optional<TestUnits> lenientValue(std::string_view normalized) {
        return LenientMarkupSpellings::caseIn(rawValues, LenientMarkupSpellings::units(normalized));
    }
};

template <>
struct LenientEnumTraits<TestArrowHead> {
    static constexpr std::string_view typeName = "arrow head";
    static constexpr RawValueTable<TestArrowHead, 5> rawValues{{{TestArrowHead::none, "none"},
                                                                {TestArrowHead::open, "open"},
                                                                {TestArrowHead::filled, "filled"},
                                                                {TestArrowHead::dot, "dot"},
                                                                {TestArrowHead::bar, "bar"}}};
    static std::optional<TestArrowHead> lenientValue(std::string_view normalized) {
        return LenientMarkupSpellings::caseIn(rawValues,
                                              LenientMarkupSpellings::arrowHead(normalized));
    }
};

template <>
struct LenientEnumTraits<TestArrowPath> {
    static constexpr std::string_view typeName = "arrow path";
    static constexpr RawValueTable<TestArrowPath, 2> rawValues{
        {{TestArrowPath::straight, "straight"}, {TestArrowPath::curved, "curved"}}};
    static std::optional<TestArrowPath> lenientValue(std::string_view normalized) {
        return LenientMarkupSpellings::caseIn(rawValues,
                                              LenientMarkupSpellings::arrowPath(normalized));
    }
};

template <>
struct LenientEnumTraits<TestTailShape> {
    static constexpr std::string_view typeName = "tail shape";
    static constexpr RawValueTable<TestTailShape, 3> rawValues{{{TestTailShape::automatic, "auto"},
                                                                {TestTailShape::wedge, "wedge"},
                                                                {TestTailShape::line, "line"}}};
    static std::optional<TestTailShape> lenientValue(std::string_view normalized) {
        return LenientMarkupSpellings::caseIn(rawValues,
                                              LenientMarkupSpellings::calloutTailShape(normalized));
    }
};

template <>
struct LenientEnumTraits<TestSpotlightShape> {
    static constexpr std::string_view typeName = "spotlight shape";
    static constexpr RawValueTable<TestSpotlightShape, 2> rawValues{
        {{TestSpotlightShape::rect, "rect"}, {TestSpotlightShape::ellipse, "ellipse"}}};
    static std::optional<TestSpotlightShape> lenientValue(std::string_view normalized) {
        return LenientMarkupSpellings::caseIn(rawValues,
                                              LenientMarkupSpellings::spotlightShape(normalized));
    }
};

namespace {

// The raw value a free spelling reads as under a lenient reader, or "(none)".
template <class E>
std::string lenientlyRead(std::string_view text) {
    const auto value = LenientStringEnum<E>::match(text);
    return value ? std::string(LenientStringEnum<E>::rawValue(*value)) : "(none)";
}

struct Case {
    std::string (*read)(std::string_view);
    const char* text;
    const char* rawValue;
};

TEST(LenientMarkupSpellingsTest, FreeSpellingsReadAsTheirCase) {
    const auto units = &lenientlyRead<TestUnits>;
    const auto head = &lenientlyRead<TestArrowHead>;
    const auto path = &lenientlyRead<TestArrowPath>;
    const auto tail = &lenientlyRead<TestTailShape>;
    const auto spotlight = &lenientlyRead<TestSpotlightShape>;
    const auto cap = &lenientlyRead<Stroke::LineCap>;
    const auto align = &lenientlyRead<Style::TextAlign>;
    const auto weight = &lenientlyRead<FontWeight>;
    const Case cases[] = {
        {units, "Screen Points", "screen"},
        {units, "screen_points", "screen"},
        {units, "screenPoints", "screen"},
        {units, "pt", "screen"},
        {units, "Global Points", "screen"},
        {units, "pixels", "pixels"},
        {units, "Pixels", "pixels"},
        {units, "Image PX", "pixels"},
        {units, "dp", "(none)"},
        {head, "Chevron", "open"},
        {head, "t", "bar"},
        {head, "false", "none"},
        {head, "arrow", "filled"},
        {head, "default", "filled"},
        {head, "Ball", "dot"},
        {head, "arrowhead", "(none)"},
        {path, "Bezier", "curved"},
        {path, "straight line", "straight"},
        {path, "line", "straight"},
        {path, "zigzag", "(none)"},
        {tail, "arrow", "line"},
        {tail, "pointer", "wedge"},
        {tail, "Leader Line", "line"},
        {tail, "default", "auto"},
        {tail, "Automatic", "auto"},
        {tail, "default_wedge", "wedge"},
        {tail, "curly", "(none)"},
        {spotlight, "Rounded Rect", "rect"},
        {spotlight, "circle", "ellipse"},
        {spotlight, "round", "ellipse"},
        {spotlight, "star", "(none)"},
        {cap, "flat", "butt"},
        {cap, "none", "butt"},
        {cap, "Rounded", "round"},
        {cap, "projecting", "square"},
        {cap, "pointy", "(none)"},
        {align, "Centre", "center"},
        {align, "middle", "center"},
        {align, "leading", "left"},
        {align, "END", "right"},
        {align, "justify", "(none)"},
        {weight, "ExtraBold", "heavy"},
        {weight, "extrabold", "heavy"},
        {weight, "Semi Bold", "semibold"},
        {weight, "ultra-bold", "black"},
        {weight, "strong", "heavy"},
        {weight, "Extra Light", "ultralight"},
        {weight, "hairline", "ultralight"},
        {weight, "normal", "regular"},
        {weight, "Regular Weight", "regular"},
        {weight, "BOLD", "bold"},
        {weight, "extra-thin", "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.read(c.text), c.rawValue);
    }
}

TEST(LenientMarkupSpellingsTest, SpellingsWorkOnlyForLenientReaders) {
    EXPECT_EQ(readDocumentJSON<FontWeight>(R"("Semi Bold")", true), FontWeight::semibold);
    EXPECT_EQ(readDocumentJSON<TestArrowHead>(R"("chevron")", true), TestArrowHead::open);
    const std::pair<const char*, std::string> strict[] = {
        {R"("Semi Bold")", R"("Semi Bold" is not a valid font weight; use one of "ultralight", )"
                           R"("thin", "light", "regular", "medium", "semibold", "bold", "heavy", )"
                           R"("black")"},
        {R"("extra-thin")", R"("extra-thin" is not a valid font weight; use one of "ultralight", )"
                            R"("thin", "light", "regular", "medium", "semibold", "bold", "heavy", )"
                            R"("black")"},
    };
    for (const auto& [json, problem] : strict) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<FontWeight>(json, false),
                  "invalid document: at (root): " + problem);
    }
    // An unknown spelling fails the same way for a lenient reader.
    EXPECT_EQ(documentReadFailure<FontWeight>(R"("extra-thin")", true),
              "invalid document: at (root): " + strict[1].second);
    EXPECT_EQ(documentReadFailure<TestArrowHead>(R"("chevron")", false),
              R"(invalid document: at (root): "chevron" is not a valid arrow head; use one of )"
              R"("none", "open", "filled", "dot", "bar")");
}

TEST(LenientMarkupSpellingsTest, SpellingFunctionsAnswerOnlyForTheirOwnSpellings) {
    // Raw values are matched before these are asked, so they are not listed again.
    EXPECT_FALSE(LenientMarkupSpellings::arrowHead("open").has_value());
    EXPECT_FALSE(LenientMarkupSpellings::units("screen").has_value());
    // Spellings arrive normalised: a spelling in another form is not found here.
    EXPECT_FALSE(LenientMarkupSpellings::units("Screen Points").has_value());
    EXPECT_EQ(LenientMarkupSpellings::units("screen-points"), "screen");
    EXPECT_EQ(
        LenientMarkupSpellings::caseIn(LenientEnumTraits<FontWeight>::rawValues, std::nullopt),
        std::nullopt);
}

} // namespace
} // namespace vorn
