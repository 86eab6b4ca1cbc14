#include "VornDocument/AnnotationInput/AnnotationInput.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornDocument/Document/DocumentCodec.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vorn {
namespace {

using ::testing::StartsWith;

constexpr const char* unsupportedSchema =
    R"('{}' is not supported; use "vornhold.document/5" or omit 'schema')";

TEST(DocumentSpecTest, ReadsAnEmptyObjectAsAnEmptySpec) {
    const auto spec = DocumentSpec::decode("{}");
    EXPECT_EQ(spec, DocumentSpec{});
    EXPECT_TRUE(spec.canvas.isEmpty());
    EXPECT_EQ(spec.units, DocumentSpec::Units::pixels);
    EXPECT_EQ(DocumentSpec::decode(R"({"canvas": null})").canvas, CanvasPatch{});
}

TEST(DocumentSpecTest, WrapsABareListWhateverWhiteSpaceComesFirst) {
    const auto spec =
        DocumentSpec::decode("\n  [{\"type\": \"arrow\", \"from\": [0, 0], \"to\": [40, 40]}]");
    ASSERT_EQ(spec.items.size(), 1u);
    EXPECT_EQ(spec.items[0].kind.name(), ItemKindName::arrow);
}

TEST(DocumentSpecTest, ReadsEveryTopLevelKey) {
    const auto spec = DocumentSpec::decode(R"({
        "schema": "vornhold.document/5",
        "shapes": [{"type": "stamp", "stamp": "heart", "at": [5, 5]}],
        "canvas": {"padding": 8},
        "crop": [10, 20, 300, 200],
        "units": "Screen Points",
        "theme": " Ocean Glow ",
        "retheme": "all",
        "themeVariant": "ink",
        "subject": null
    })");
    ASSERT_EQ(spec.items.size(), 1u);
    EXPECT_EQ(spec.canvas.padding, 8);
    EXPECT_EQ(spec.crop, (PixelRect{10, 20, 300, 200}));
    EXPECT_EQ(spec.units, DocumentSpec::Units::screen);
    EXPECT_EQ(spec.theme, "Ocean Glow");
    EXPECT_EQ(spec.retheme, MarkupThemeApplier::Scope::all);
    EXPECT_EQ(spec.themeVariant, MarkupTheme::Variant::ink);
    EXPECT_TRUE(spec.subject.has_value());
    EXPECT_FALSE(DocumentSpec::decode("{}").subject.has_value());
}

TEST(DocumentSpecTest, ReadsLooseUnitSpellings) {
    const std::pair<const char*, DocumentSpec::Units> cases[] = {
        {"Screen Points", DocumentSpec::Units::screen},
        {"PX", DocumentSpec::Units::pixels},
        {"global", DocumentSpec::Units::screen},
        {"pixels", DocumentSpec::Units::pixels},
    };
    for (const auto& [text, units] : cases)
        EXPECT_EQ(DocumentSpec::decode(std::string(R"({"units": ")") + text + "\"}").units, units)
            << text;
}

TEST(DocumentSpecTest, TakesScreenEditsOutOfTheItems) {
    auto spec = DocumentSpec::decode(
        R"([{"type": "rectangle", "rect": [0, 0, 5, 5]}, {"type": "erase", "source": [1, 1, 2, 2]}])");
    EXPECT_EQ(spec.items.size(), 1u);
    ASSERT_EQ(spec.screenEdits.size(), 1u);
    EXPECT_EQ(spec.screenEdits[0].index, 1);

    spec = DocumentSpec::decode(R"({"type": "delete", "source": [10, 20, 30, 40]})");
    EXPECT_TRUE(spec.items.empty());
    ASSERT_EQ(spec.screenEdits.size(), 1u);
    spec = DocumentSpec::decode(R"([{"type": "erase", "source": [1, 1, 2, 2]}])");
    EXPECT_TRUE(spec.items.empty());
    EXPECT_EQ(spec.screenEdits.size(), 1u);
}

TEST(DocumentSpecTest, AcceptsItemKindsTheSchemaVersionHas) {
    EXPECT_NO_THROW(DocumentSpec::decode(
        R"({"schema": "vornhold.document/5", "items": [{"type": "stamp", "stamp": "heart", "at": [1, 1]}]})"));
    EXPECT_NO_THROW(DocumentSpec::decode(
        R"({"schema": "vornhold.document/1", "items": [{"type": "arrow", "from": [0, 0], "to": [1, 1]}]})"));
}

TEST(DocumentSpecTest, RefusesMalformedSpecsNamingTheFault) {
    const auto& invalid = VornError::Code::invalidArgument;
    const auto& unsupported = DocumentCodec::unsupportedDocumentVersion;
    struct Case {
        std::string spec;
        const VornError::Code& code;
        std::string message;
    };
    const std::string arrow = R"({"type": "arrow", "from": [0, 0], "to": [1, 1]})";
    const std::string notJSON = "annotation input is not valid JSON";
    const Case cases[] = {
        {"", invalid, notJSON},
        {" \n ", invalid, notJSON},
        {"{items: 1}", invalid, notJSON},
        {R"({"item": []})", invalid,
         "invalid annotation input: at (root): unknown field 'item' for annotation input (did you "
         "mean 'items' for 'item'?); allowed: beautify, canvas, crop, items, metadata, retheme, "
         "schema, source, style, subject, theme, themeVariant, units"},
        {R"({"screenEdits": []})", invalid,
         "invalid annotation input: at (root): unknown field 'screenEdits' for annotation input; "
         "allowed: beautify, canvas, crop, items, metadata, retheme, schema, source, style, "
         "subject, theme, themeVariant, units"},
        {"42", invalid,
         "invalid annotation input: at (root): expected an object but found a number instead"},
        {R"({"schema": "vornhold.document/6", "items": 7})", unsupported,
         fmt::format(fmt::runtime(unsupportedSchema), "vornhold.document/6")},
        {R"({"schema": "vornhold.document/0"})", unsupported,
         fmt::format(fmt::runtime(unsupportedSchema), "vornhold.document/0")},
        {R"({"schema": "vornhold.document/05"})", unsupported,
         fmt::format(fmt::runtime(unsupportedSchema), "vornhold.document/05")},
        {R"({"schema": "vornhold.document/"})", unsupported,
         fmt::format(fmt::runtime(unsupportedSchema), "vornhold.document/")},
        {R"({"schema": "vornhold.document/1", "items": [)" + arrow + "," + arrow +
             R"(, {"type": "star", "rect": [0, 0, 9, 9]}]})",
         unsupported,
         "items[2] is a 'star' item, which needs schema version 2 or later; the input says "
         "vornhold.document/1. Use \"vornhold.document/5\" or omit 'schema'"},
        {R"({"theme": "   "})", invalid,
         "invalid annotation input: at theme: theme is a markup theme's id or name"},
        {R"({"units": "inches"})", invalid,
         R"(invalid annotation input: at units: "inches" is not a valid units value; use one of "pixels", "screen")"},
        {R"({"canvas": {"crop": [0, 0, 10, 10]}})", invalid,
         "invalid annotation input: at canvas: unknown field 'crop' for canvas ('crop': crop goes "
         "at the top level of the spec, next to canvas, not inside it.); allowed: background, "
         "border, cornerRadius, cutouts, edgeEffect, grain, height, inset, mark, padding, scale, "
         "shadow, size, subject, watermark, width"},
        {R"({"canvas": {"grain": 150}})", invalid,
         "invalid annotation input: at canvas.grain: grain is 0 to 0.2 (or a percentage up to "
         "20); got 150.0"},
        {R"({"retheme": "some"})", invalid,
         R"(invalid annotation input: at retheme: "some" is not a valid retheme; use one of "matching", "all", "none")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        test::expectVornError([&] { DocumentSpec::decode(c.spec); }, c.code, c.message);
    }
    test::expectVornError(
        [] {
            DocumentSpec::decode(
                R"({"items": [{}, {}, {"type": "text", "at": [0, 0], "text": "a", "style": {"color": 5}}]})");
        },
        invalid, StartsWith("invalid annotation input: at items[0]"));
    test::expectVornError(
        [] {
            DocumentSpec::decode(
                R"([{"type": "text", "at": [0, 0], "text": "a"}, {"type": "arrow", "from": [0, 0], "to": [1, 1]}, {"type": "text", "at": [0, 0], "text": "a", "style": {"color": 5}}])");
        },
        invalid, StartsWith("invalid annotation input: at items[2].style.color: "));
}

} // namespace
} // namespace vorn
