#include "VornVision/Anchors/AnchorResolver.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"
#include "VornVision/Anchors/OCRMatchPlan.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Match = VornAnchor::TextMatch;
using Fuzzy = AnchorResolver::FuzzyMatching;

RecognizedText line(std::string text, double y = 0, double x = 0, double width = 100) {
    return {
        .string = std::move(text), .confidence = 1, .boundingBox = {x, y, width, 20}, .words = {}};
}

// A capture of the screen area from (100, 100), 200 × 100 points at 2 pixels per point.
CaptureMetadata capture() {
    return CaptureMetadata(CaptureTarget::region({100, 100, 200, 100}), {100, 100}, 2, {400, 200},
                           Date{});
}

UINode node(std::string role, std::optional<std::string> title, std::optional<ScreenRect> frame,
            std::vector<UINode> children = {}) {
    UINode made{.role = std::move(role)};
    made.title = std::move(title);
    made.frame = frame;
    made.children = std::move(children);
    return made;
}

TEST(OCRMatchPlanTest, PlansOneSearchPerQuery) {
    struct Case {
        VornAnchor::OCRQuery query;
        bool caseSensitive;
        bool fuzzy;
        OCRMatchPlan plan;
    };
    const Case cases[] = {
        {{"Save", Match::exact, 0},
         false,
         true,
         {TextMatchMode::exactCaseInsensitive, "Save", 1, true}},
        {{"Save", Match::exact, 2}, true, false, {TextMatchMode::exact, "Save", 3, false}},
        {{"Save", Match::contains, 0},
         false,
         false,
         {TextMatchMode::caseInsensitive, "Save", 1, false}},
        {{"S.ve", Match::regex, 0}, false, true, {TextMatchMode::regex, "(?i)S.ve", 1, false}},
        {{"S.ve", Match::regex, 0}, true, true, {TextMatchMode::regex, "S.ve", 1, false}},
        {{"Save as  PDF", Match::line, 0},
         true,
         true,
         {TextMatchMode::regex, R"(^\s*Save\s+as\s+PDF\s*$)", 1, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query.text);
        EXPECT_EQ(OCRMatchPlan::make(c.query, c.caseSensitive, c.fuzzy), c.plan);
    }
    EXPECT_EQ(OCRMatchPlan::wholeLinePattern("1.5 MB"), R"(^\s*1\.5\s+MB\s*$)");
    EXPECT_EQ(OCRMatchPlan::wholeLinePattern(" \t "), R"(^\s*\s*$)");
}

TEST(OCRMatchPlanTest, FindsTheWantedMatch) {
    const std::vector<RecognizedText> lines{line("  save AS PDF ", 0), line("Save as PDF now", 40),
                                            line("1x5 MB", 80), line("1.5 MB", 120)};
    const auto wholeLine =
        OCRMatchPlan::make({"Save as  PDF", Match::line, 0}, false, false).find(lines);
    ASSERT_TRUE(wholeLine);
    EXPECT_EQ(wholeLine->lineIndex, 0);
    EXPECT_EQ(OCRMatchPlan::make({"1.5 MB", Match::line, 0}, true, false).find(lines)->lineIndex,
              3);
    EXPECT_EQ(OCRMatchPlan::make({"PDF", Match::contains, 1}, true, false).find(lines)->lineIndex,
              1);
    EXPECT_EQ(OCRMatchPlan::make({"PDF", Match::contains, 2}, true, false).find(lines),
              std::nullopt);
    test::expectVornError(
        [&] {
            OCRMatchPlan::make({"PDF", Match::contains, -1}, true, false).find(lines);
        },
        VornError::Code::invalidArgument, "occurrence must be 0 or greater");
}

TEST(AnchorResolverTest, ResolvesTextAnchorsWithFallbacks) {
    const std::vector<RecognizedText> lines{line("Export Selecte\u2026", 0), line("C0DE 42", 40),
                                            line("Archive", 80), line("Archive", 120)};
    auto resolver = [&](Fuzzy fuzzy) {
        return AnchorResolver(lines, std::nullopt, nullptr, {false, fuzzy}, true);
    };
    // Approximate matching: by retry under fallback, at once under always, never under never.
    EXPECT_EQ(resolver(Fuzzy::fallback).frame(VornAnchor::ocr("CODE")).y, 40);
    EXPECT_EQ(resolver(Fuzzy::always).frame(VornAnchor::ocr("CODE")).y, 40);
    test::expectVornError([&] { resolver(Fuzzy::never).frame(VornAnchor::ocr("CODE")); },
                          VornError::Code::anchorNotResolved,
                          "no OCR text matches the exact query (4 characters, occurrence 0)");
    // The partial match, with its warning.
    const auto partial = VornAnchor::ocr("Export Selected Items", Match::contains);
    EXPECT_EQ(resolver(Fuzzy::fallback).frame(partial).y, 0);
    EXPECT_EQ(resolver(Fuzzy::fallback).warnings(partial),
              std::vector<std::string>{
                  "OCR read only part of the contains query (21 characters, occurrence 0): it "
                  "matched \"Export Selecte\", the only partial match. Check the item landed where "
                  "you meant, or anchor on text OCR read in full."});
    EXPECT_TRUE(
        resolver(Fuzzy::fallback).warnings(VornAnchor::ocr("Archive", Match::contains)).empty());
    test::expectVornError(
        [&] {
            resolver(Fuzzy::fallback)
                .frame(VornAnchor::ocr("Export Selected Items", Match::contains, 1));
        },
        VornError::Code::anchorNotResolved,
        "no OCR text matches the contains query (21 characters, occurrence 1)");
    // Two partial matches are ambiguous.
    const AnchorResolver twice({line("Export Selecte\u2026", 0), line("Export Selecte\u2026", 40)},
                               std::nullopt, nullptr, {}, true);
    test::expectVornError([&] { twice.frame(partial); }, VornError::Code::anchorNotResolved,
                          "no OCR text matches the contains query (21 characters, occurrence 0)");
    EXPECT_EQ(resolver(Fuzzy::fallback).frame(VornAnchor::ocr("Archive", Match::exact, 1)).y, 120);
}

TEST(AnchorResolverTest, RefusesMalformedAndUnresolvableTextAnchors) {
    const AnchorResolver withLines({line("Save")}, std::nullopt, nullptr, {}, true);
    const auto withoutText = AnchorResolver::recognized(std::nullopt, std::nullopt, nullptr, {});
    const auto withEmptyText =
        AnchorResolver::recognized(std::vector<RecognizedText>{}, std::nullopt, nullptr, {});
    struct Case {
        const AnchorResolver* resolver;
        VornAnchor anchor;
        VornError::Code code;
        std::string message;
    };
    const Case cases[] = {
        {&withLines, VornAnchor::ocr("", Match::exact, -1), VornError::Code::invalidArgument,
         "occurrence must be 0 or greater"},
        {&withLines, VornAnchor::ocr(" \n ", Match::exact), VornError::Code::invalidArgument,
         "an OCR anchor's text must not be empty"},
        {&withLines, VornAnchor::ocr("(", Match::regex), VornError::Code::invalidArgument,
         "Invalid regular expression"},
        {&withoutText, VornAnchor::ocr("Save"), VornError::Code::anchorNotResolved,
         "no OCR results to search for the exact query (4 characters, occurrence 0)"},
        {&withEmptyText, VornAnchor::ocr("Save"), VornError::Code::anchorNotResolved,
         "no OCR results to search for the exact query (4 characters, occurrence 0)"},
        {&withLines, VornAnchor::point({1, 1}), VornError::Code::anchorNotResolved,
         "point anchors need the capture's metadata to map screen points to pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::expectVornError([&] { c.resolver->frame(c.anchor); }, c.code, c.message);
    }
    EXPECT_EQ(withoutText.textWordBoxes(), std::nullopt);
    EXPECT_EQ(withEmptyText.textWordBoxes(), std::vector<TextWordBox>{});
    // Blanks around a word are part of the search; only the emptiness test trims.
    EXPECT_EQ(withLines.frame(VornAnchor::ocr(" Save ", Match::contains)).x, 0);
}

TEST(AnchorResolverTest, ResolvesAccessibilityAndPointAnchors) {
    // Three buttons: one wholly outside the capture, one touching its edge, two inside.
    const UINode tree = node("AXWindow", "Main", ScreenRect{100, 100, 200, 100},
                             {node("AXButton", "OK", ScreenRect{0, 0, 50, 20}),
                              node("AXButton", "OK", ScreenRect{300, 100, 20, 20}),
                              node("AXButton", "OK", ScreenRect{110, 110, 40, 20}),
                              node("AXButton", "OK", ScreenRect{280, 180, 40, 40})});
    const auto provider = std::make_shared<UITreeAnchorProvider>(tree);
    const AnchorResolver resolver({}, capture(), provider, {}, true);
    VornAnchor::AXQuery ok{
        .role = "AXButton", .title = "OK", .identifier = {}, .value = {}, .occurrence = {}};
    EXPECT_EQ(resolver.frame(VornAnchor::ax(ok)), (PixelRect{20, 20, 80, 40}));
    EXPECT_EQ(resolver.warnings(VornAnchor::ax(ok)),
              std::vector<std::string>{
                  "2 Accessibility elements match {role=\"AXButton\", title=\"OK\"}; the first was "
                  "used. Add \"occurrence\" to pick another."});
    ok.occurrence = 1;
    EXPECT_EQ(resolver.frame(VornAnchor::ax(ok)),
              (PixelRect{360, 160, 80, 80})); // reaches beyond the image
    EXPECT_TRUE(resolver.warnings(VornAnchor::ax(ok)).empty());
    ok.occurrence = 2;
    test::expectVornError(
        [&] { resolver.frame(VornAnchor::ax(ok)); }, VornError::Code::anchorNotResolved,
        "2 Accessibility element(s) match {role=\"AXButton\", title=\"OK\"}, so occurrence "
        "2 does not exist");
    EXPECT_EQ(resolver.frame(VornAnchor::point({150, 125})), (PixelRect{100, 50, 0, 0}));

    VornAnchor::AXQuery secret{
        .role = {}, .title = "Pass", .identifier = {}, .value = "hunter2", .occurrence = {}};
    const AnchorResolver noCapture({}, std::nullopt, provider, {}, true);
    const AnchorResolver noProvider({}, capture(), nullptr, {}, true);
    const auto outside = std::make_shared<AXFrameLookup>([](const VornAnchor::AXQuery&) {
        return std::vector<ScreenRect>{{0, 0, 10, 10}, {300, 100, 5, 5}};
    });
    const auto failing =
        std::make_shared<AXFrameLookup>([](const VornAnchor::AXQuery&) -> std::vector<ScreenRect> {
            throw VornError::permissionDenied("no access");
        });
    struct Case {
        AnchorResolver resolver;
        VornAnchor::AXQuery query;
        VornError::Code code;
        std::string message;
    };
    const Case cases[] = {
        {resolver,
         {},
         VornError::Code::invalidArgument,
         "an ax anchor needs at least one of role, title, identifier, value"},
        {resolver,
         {.role = "AXButton", .title = {}, .identifier = {}, .value = {}, .occurrence = -1},
         VornError::Code::invalidArgument,
         "occurrence must be 0 or greater"},
        {noProvider, ok, VornError::Code::anchorNotResolved,
         "ax anchors need an Accessibility provider, and none is available"},
        {resolver, secret, VornError::Code::anchorNotResolved,
         "no Accessibility element matches {title=\"Pass\", value=(7 characters)}"},
        {noCapture, ok, VornError::Code::anchorNotResolved,
         "ax anchors need the capture's metadata to map screen points to pixels"},
        {AnchorResolver({}, capture(), outside, {}, true), secret,
         VornError::Code::anchorNotResolved,
         "2 Accessibility element(s) match {title=\"Pass\", value=(7 characters)}, but none is "
         "inside the captured image"},
        {AnchorResolver({}, capture(), failing, {}, true), secret,
         VornError::Code::permissionDenied, "no access"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::expectVornError([&] { c.resolver.frame(VornAnchor::ax(c.query)); }, c.code,
                              c.message);
        EXPECT_TRUE(c.resolver.warnings(VornAnchor::ax(c.query)).empty());
    }
}

TEST(UITreeAnchorProviderTest, ListsMatchesWithUsableFramesInTreeOrder) {
    const UINode first = node(
        "AXGroup", "Go", ScreenRect{0, 0, 100, 100},
        {node("AXButton", "Go", std::nullopt, {node("AXButton", "Go", ScreenRect{1, 1, 10, 10})}),
         node("AXButton", "Go", ScreenRect{2, 2, 0, 10}),
         node("AXButton", "Go", ScreenRect{3, 3, -5, 10})});
    const UINode second = node("AXButton", "Go", ScreenRect{4, 4, 10, 10});
    const UITreeAnchorProvider provider(std::vector<UINode>{first, second});
    const auto frames = provider.frames(
        {.role = {}, .title = "Go", .identifier = {}, .value = {}, .occurrence = {}});
    EXPECT_EQ(frames, (std::vector<ScreenRect>{
                          {0, 0, 100, 100}, {1, 1, 10, 10}, {3, 3, -5, 10}, {4, 4, 10, 10}}));
    test::expectVornError(
        [&] {
            provider.frames(
                {.role = {}, .title = {}, .identifier = {}, .value = {}, .occurrence = 3});
        },
        VornError::Code::invalidArgument,
        "an ax anchor needs at least one of role, title, identifier, value");
}

TEST(AnchorResolverTest, HandsOnWordBoxesObstaclesAndStoredText) {
    RecognizedText words = line("a b", 0);
    words.words = {{"a", {0, 1}, {0, 0, 10, 20}}, {"b", {2, 3}, {20, 0, 10, 20}}};
    const AnchorResolver resolver({words, line("plain", 40)}, std::nullopt, nullptr, {}, true);
    EXPECT_EQ(resolver.textWordBoxes(),
              (std::vector<TextWordBox>{
                  {{0, 0, 10, 20}, 0}, {{20, 0, 10, 20}, 0}, {{0, 40, 100, 20}, 1}}));
    EXPECT_EQ(resolver.textObstacles(),
              (std::vector<PixelRect>{{0, 0, 100, 20}, {0, 40, 100, 20}}));
    EXPECT_EQ(resolver.textObstacleLabels(), (std::vector<std::string>{"a b", "plain"}));
    test::expectVornError([] { AnchorResolver::decodeOCR(R"({"string":"a"})"); },
                          VornError::Code::invalidArgument,
                          "ocr.json is not an array of recognized text lines");
    test::expectVornError([] { AnchorResolver::decodeOCR("[1]"); },
                          VornError::Code::invalidArgument,
                          "ocr.json is not an array of recognized text lines");
    EXPECT_TRUE(AnchorResolver::decodeOCR("[]").empty());
}

} // namespace
} // namespace vorn
