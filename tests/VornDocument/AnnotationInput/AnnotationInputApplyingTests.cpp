#include "VornDocument/AnnotationInput/AnnotationInput.hpp"

#include "VornDocument/Markup/ItemRectangle.hpp"
#include "VornDocument/Markup/ItemRedact.hpp"
#include "VornDocument/Markup/ItemStep.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

bool allInstalled(const std::string&) { return true; }

RGBAColor hex(std::string_view text) { return *RGBAColor::fromHex(text); }

std::optional<ResolvedMarkupTheme> theme(double cornerRadius = 6, double pixelScale = 2) {
    MarkupTheme out;
    out.id = "ocean";
    out.name = "Ocean";
    out.colors.accent = hex("#3366FF");
    out.colors.secondary = hex("#22AA44");
    out.cornerRadius = cornerRadius;
    return ResolvedMarkupTheme(out, MarkupTheme::Variant::bold, {}, pixelScale, allInstalled);
}

Document document(std::string_view itemsJSON = "[]") {
    auto items = DocumentSpec::decode(itemsJSON).items;
    Document out(DocumentCanvas{.width = 200, .height = 100});
    out.items = std::move(items);
    return out;
}

Document applied(std::string_view spec, const Document& to,
                 const std::optional<ResolvedMarkupTheme>& resolved = std::nullopt) {
    return DocumentSpec::decode(spec).applied(to, std::nullopt, std::nullopt, resolved);
}

std::vector<std::string> ids(const Document& d) {
    std::vector<std::string> out;
    for (const auto& item : d.items) out.push_back(item.id);
    return out;
}

constexpr const char* arrowItem = R"({"type": "arrow", "from": [0, 0], "to": [9, 9]})";

TEST(DocumentSpecApplyingTest, LeavesTheDocumentAloneForAnEmptySpecButRenumbersSteps) {
    const auto original = document(
        R"([{"id": "s1", "type": "step", "at": [1, 1], "number": 5},
            {"id": "s2", "type": "step", "at": [1, 1], "auto": true, "number": 1},
            {"id": "s3", "type": "step", "at": [1, 1], "auto": true, "number": 1},
            {"id": "s4", "type": "step", "at": [1, 1], "number": 2},
            {"id": "s5", "type": "step", "at": [1, 1], "auto": true, "number": 9}])");
    const auto out = applied("{}", original);
    std::vector<std::int64_t> numbers;
    for (const auto& item : out.items) numbers.push_back(item.kind.as<ItemStep>()->number);
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{5, 6, 7, 2, 3}));
    EXPECT_EQ(out.canvas, original.canvas);
    EXPECT_EQ(out.metadata, original.metadata);
}

TEST(DocumentSpecApplyingTest, ReplacesItemsByIDAndAppendsTheRestWithFreshIDs) {
    const auto original = document(
        std::string("[") + R"({"id": "keep", "type": "arrow", "from": [0, 0], "to": [1, 1]},)" +
        R"({"id": "old", "type": "arrow", "from": [0, 0], "to": [1, 1]}])");
    const auto out =
        applied(std::string("[") + R"({"id": "old", "type": "rectangle", "rect": [0, 0, 5, 5]},)" +
                    arrowItem + "," +
                    R"({"id": "arrow1", "type": "arrow", "from": [0, 0], "to": [2, 2]},)" +
                    R"({"id": "new", "type": "arrow", "from": [0, 0], "to": [2, 2]},)" +
                    R"({"id": "new", "type": "arrow", "from": [0, 0], "to": [3, 3]}])",
                original);
    EXPECT_EQ(ids(out),
              (std::vector<std::string>{"keep", "old", "arrow2", "arrow1", "new", "new"}));
    EXPECT_EQ(out.items[1].kind.name(), ItemKindName::rectangle);
}

TEST(DocumentSpecApplyingTest, LaysTheSpecStyleAndTheThemeUnderItemsWithoutAPreset) {
    auto out = applied(std::string("[") + arrowItem + "]", document());
    EXPECT_EQ(out.items[0].style, Style::presetNamed("default"));

    out = applied(
        std::string(R"({"style": {"preset": "minimal", "color": "#FF0000"}, "items": [)") +
            arrowItem + "," +
            R"({"type": "arrow", "from": [0, 0], "to": [1, 1], "style": {"preset": "bold"}}]})",
        document(), theme());
    ASSERT_TRUE(out.items[0].style);
    EXPECT_EQ(out.items[0].style->preset, "minimal");
    EXPECT_EQ(out.items[0].style->color, hex("#FF0000"));
    EXPECT_EQ(out.items[0].style->stroke, theme()->style(ItemKindName::arrow)->stroke);
    EXPECT_EQ(out.items[1].style, Style::presetNamed("bold"));
}

TEST(DocumentSpecApplyingTest, GivesUnsetCornersAndRedactionsTheThemesLook) {
    const auto out = applied(
        R"([{"type": "rectangle", "rect": [0, 0, 9, 9]},
            {"type": "rectangle", "rect": [0, 0, 9, 9], "cornerRadius": 3},
            {"type": "redact", "rect": [0, 0, 9, 9]},
            {"type": "redact", "rect": [0, 0, 9, 9], "color": "#000000FE"}])",
        document(), theme(6, 2));
    EXPECT_EQ(out.items[0].kind.as<ItemRectangle>()->cornerRadius, 12);
    EXPECT_EQ(out.items[1].kind.as<ItemRectangle>()->cornerRadius, 3);
    EXPECT_NE(out.items[2].kind.as<ItemRedact>()->color, RGBAColor(0, 0, 0, 255));
    EXPECT_EQ(out.items[3].kind.as<ItemRedact>()->color, RGBAColor(0, 0, 0, 254));
}

TEST(DocumentSpecApplyingTest, MergesMetadataCanvasAndSubject) {
    auto original = document();
    original.metadata.tags = {"a", "b"};
    original.canvas.subject = CanvasSubject(CanvasSubject::Method::transparent);
    const auto out = applied(
        R"({"metadata": {"title": "T", "tags": ["b", "c"], "note": "ignored"},
            "canvas": {"padding": 9, "subject": "none"}, "crop": [1, 2, 3, 4]})",
        original);
    EXPECT_EQ(out.metadata.tags, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(out.metadata.title, "T");
    EXPECT_FALSE(out.metadata.note);
    EXPECT_EQ(out.canvas.padding, 9);
    EXPECT_FALSE(out.canvas.subject);
    EXPECT_EQ(out.crop, (PixelRect{1, 2, 3, 4}));

    EXPECT_EQ(applied(R"({"beautify": false})", original), original);
}

} // namespace
} // namespace vorn
