#include "VornDocument/Markup/SpecAliases.hpp"

#include <gtest/gtest.h>

#include <map>

namespace vorn {
namespace {

constexpr const char* stepHint =
    "a step shows only a number; put words in a separate text or callout item";
constexpr const char* anchorInRect =
    R"(give the anchor inside the rect: "rect": {"anchor": {...}})";
constexpr const char* paddingHint =
    "padding grows an anchored rect; an anchored position takes 'edge' and 'offset'";
constexpr const char* edgeHint =
    "an anchored rect takes 'padding'; 'edge' and 'offset' are for positions";
constexpr const char* regionHint = R"(give the region as "rect": [x, y, width, height])";
constexpr const char* positionHint = R"(give the position as "at": [x, y])";
constexpr const char* endsHint = R"(give the ends as "from": [x, y] and "to": [x, y])";

std::string cannotAnchor(ItemKindName kind) {
    return "a " + std::string(kind.rawValue()) + " can't be anchored; give its points";
}

TEST(SpecAliasesTest, ExplainsMisplacedFieldsForEveryKind) {
    using K = ItemKindName;
    struct Row {
        std::optional<std::string> anchor;
        std::optional<std::string> padding;
        std::optional<std::string> edge;
        std::optional<std::string> geometry;
    };
    const auto positionKind = [](K kind, const char* geometry) {
        return Row{cannotAnchor(kind), paddingHint, std::nullopt, geometry};
    };
    const Row regionKind{anchorInRect, std::nullopt, edgeHint, regionHint};
    const std::map<K, Row> table{
        {K::arrow, positionKind(K::arrow, endsHint)},
        {K::line, positionKind(K::line, endsHint)},
        {K::text, positionKind(K::text, positionHint)},
        {K::callout, positionKind(K::callout, positionHint)},
        {K::step, positionKind(K::step, positionHint)},
        {K::fill, positionKind(K::fill, positionHint)},
        {K::stamp, {anchorInRect, paddingHint, std::nullopt, regionHint}},
        {K::rectangle, regionKind},
        {K::ellipse, regionKind},
        {K::blur, regionKind},
        {K::pixelate, regionKind},
        {K::redact, regionKind},
        {K::spotlight, regionKind},
        {K::star, regionKind},
        {K::highlighter, regionKind},
        {K::polygon, regionKind},
        {K::magnifier, {cannotAnchor(K::magnifier), std::nullopt, edgeHint, std::nullopt}},
        {K::image, {anchorInRect, std::nullopt, std::nullopt, regionHint}},
        {K::pen, {cannotAnchor(K::pen), std::nullopt, std::nullopt, std::nullopt}},
    };
    ASSERT_EQ(table.size(), K::allCases.size());
    for (const auto& [kind, row] : table) {
        SCOPED_TRACE(kind.rawValue());
        EXPECT_EQ(SpecAliases::hint("anchor", kind), row.anchor);
        EXPECT_EQ(SpecAliases::hint("padding", kind), row.padding);
        for (const char* key : {"edge", "offset"})
            EXPECT_EQ(SpecAliases::hint(key, kind), row.edge);
        for (const char* key : {"x", "y", "width", "height", "w", "h"})
            EXPECT_EQ(SpecAliases::hint(key, kind), row.geometry) << key;
        const bool isStep = kind == K::step;
        for (const char* key : {"label", "text", "title"})
            EXPECT_EQ(SpecAliases::hint(key, kind),
                      isStep ? std::optional<std::string>(stepHint) : std::nullopt)
                << key;
        EXPECT_EQ(SpecAliases::hint("Label", kind), std::nullopt);
        EXPECT_EQ(SpecAliases::hint("colour", kind), std::nullopt);
    }
}

TEST(SpecAliasesTest, KnowsWhereAnItemLevelAnchorGoes) {
    EXPECT_EQ(SpecAliases::anchorField(ItemKindName::arrow), "to");
    EXPECT_EQ(SpecAliases::anchorField(ItemKindName::stamp), "at");
    EXPECT_EQ(SpecAliases::anchorField(ItemKindName::magnifier), "source");
    EXPECT_EQ(SpecAliases::anchorField(ItemKindName::polygon), "rect");
    EXPECT_EQ(SpecAliases::anchorField(ItemKindName::pen), std::nullopt);
    EXPECT_EQ(SpecAliases::anchorField(ItemKindName::image), std::nullopt);
    EXPECT_EQ(SpecAliases::regionFields(), (FieldNames{"rect", "source", "display"}));
}

} // namespace
} // namespace vorn
