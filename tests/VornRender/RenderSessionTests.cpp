#include "VornRender/RenderSession.hpp"

#include "RenderFixtures.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Markup/ItemText.hpp"
#include "VornRender/DocumentRenderer.hpp"
#include "VornRender/WorkingColorSpace.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace vorn {
namespace {

using platform::RGBA8;
using test::documentOf;
using test::testPicture;

// A session over a small picture, ready to be asked without drawing.
struct SessionFixture {
    explicit SessionFixture(Document doc, RenderOptions opts = RenderOptions::defaults())
        : context(100, 80),
          session(context, std::move(doc), testPicture(100, 80), nullptr, std::move(opts),
                  RenderLayout::make({0, 0, 100, 80}, 0, 1, {100, 80}, 1),
                  platform::ColorSpaceName::sRGB, 1, 1, {}) {}
    platform::GraphicsContext context;
    RenderSession session;
};

Document canvasAtScale(double scale, std::vector<Item> items) {
    Document document = documentOf(100, 80, std::move(items));
    document.canvas.scale = scale;
    return document;
}

TEST(ItemStyleTest, ScalesOnlyWhatTheItemDidNotSetAndRepairsTheRest) {
    Stroke ownWidth;
    ownWidth.width = 3;
    Stroke ownDash;
    ownDash.dash = std::vector<double>{1, 1};
    Style repaired;
    repaired.opacity = 1.5;
    repaired.stroke = Stroke{-2, std::nullopt, std::nullopt};
    repaired.size = 0;
    SessionFixture f(canvasAtScale(
        2, {
               Item("plain", ItemRectangle{Region::rect(0, 0, 10, 10)}),
               Item("width", ItemRectangle{Region::rect(0, 0, 10, 10)}, Style{.stroke = ownWidth}),
               Item("dash", ItemRectangle{Region::rect(0, 0, 10, 10)}, Style{.stroke = ownDash}),
               Item("bad", ItemText{Position::at(5, 5), "x"}, repaired),
           }));
    const auto& items = f.session.document.items;
    const ResolvedStyle rectangleDefaults = ResolvedStyle::defaults(ItemKindName::rectangle);

    const ItemStyle plain = f.session.itemStyle(items[0], true);
    EXPECT_EQ(plain.unit, 2);
    EXPECT_EQ(plain.resolved.strokeWidth, rectangleDefaults.strokeWidth * 2);
    EXPECT_EQ(plain.explicitStyle, Style{});

    EXPECT_EQ(f.session.itemStyle(items[1], true).resolved.strokeWidth, 3);
    const ItemStyle dash = f.session.itemStyle(items[2], true);
    EXPECT_EQ(dash.resolved.strokeWidth, rectangleDefaults.strokeWidth * 2);
    EXPECT_EQ(dash.resolved.dash, (std::vector<double>{1, 1}));

    const ItemStyle bad = f.session.itemStyle(items[3], true);
    EXPECT_EQ(bad.resolved.opacity, 1);
    EXPECT_EQ(bad.resolved.strokeWidth, 0);
    EXPECT_EQ(bad.resolved.size, 48);
    EXPECT_TRUE(f.session.warnings().empty());
}

TEST(ItemStyleTest, StepsStampsAndMagnifiersGetTheirStandardShadow) {
    SessionFixture f(canvasAtScale(
        2, {
               Item("step", ItemStep{Position::at(5, 5), 1, true}),
               Item("loupe", ItemMagnifier{Region::rect(0, 0, 10, 10), std::nullopt, 2.0}),
           }));
    const auto step = f.session.itemStyle(f.session.document.items[0], true).resolved.shadow;
    EXPECT_EQ(step, (Shadow{RGBAColor(0, 0, 0, 71), 6, 0, 2}));
    const auto loupe = f.session.itemStyle(f.session.document.items[1], true).resolved.shadow;
    EXPECT_EQ(loupe, (Shadow{RGBAColor(0, 0, 0, 89), 20, 0, 8}));
}

TEST(ItemStyleTest, AnUnknownPresetIsReportedOnlyWhenAskedAndTheItemsOwnColourStays) {
    Style style = Style::presetNamed("Neon");
    style.color = RGBAColor(1, 2, 3, 255);
    RenderOptions options;
    options.styles = StyleLibrary({{"b", Style{}}, {"a", Style{}}});
    SessionFixture f(
        canvasAtScale(1, {Item("x", ItemRectangle{Region::rect(0, 0, 10, 10)}, style)}), options);
    const Item& item = f.session.document.items[0];
    EXPECT_EQ(f.session.itemStyle(item, false).resolved.color, RGBAColor(1, 2, 3, 255));
    EXPECT_TRUE(f.session.warnings().empty());
    f.session.itemStyle(item, true);
    ASSERT_EQ(f.session.warnings().size(), 1u);
    EXPECT_EQ(
        f.session.warnings()[0],
        (RenderWarning{"unknown_preset", "x", "unknown style preset 'Neon'; known presets: a, b"}));
}

TEST(SessionGeometryTest, RegionsAndPointListsFailWithTheirMessages) {
    SessionFixture f(documentOf(100, 80, {}));
    EXPECT_EQ(f.session.geometry().rect(Region::rect(10, 10, -5, 4), false),
              (PixelRect{5, 10, 5, 4}));
    const auto failure = [](const std::function<void()>& call) -> std::string {
        try {
            call();
        } catch (const VornError& error) {
            return error.code().rawValue() + ": " + error.message();
        }
        return "no failure";
    };
    struct Case {
        std::function<void()> call;
        std::string expected;
    };
    auto& s = f.session.geometry();
    const Case cases[] = {
        {[&] { s.rect(Region::rect(0, 0, 0, 5), false); },
         "render_invalid_geometry: rect has zero size"},
        {[&] { s.rect(Region::rect(0, NAN, 5, 5), false); },
         "render_invalid_geometry: rect is not finite"},
        {[&] { s.rect(Region::anchored(VornAnchor::ocr("Total")), false); },
         "anchor_not_resolved: the document uses anchors but no anchor resolver was given"},
        {[&] { s.anchorFrame(Position::anchored(VornAnchor::ocr("Total"))); },
         "anchor_not_resolved: the document uses anchors but no anchor resolver was given"},
        {[&] { s.points({}); }, "render_invalid_geometry: path needs at least 2 points"},
        {[&] {
             s.points({{NAN, 0}});
         },
         "render_invalid_geometry: path has non-finite points"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure(c.call), c.expected);
}

TEST(SessionGeometryTest, FitBoundsFollowTheOption) {
    RenderOptions options;
    options.itemFit = RenderOptions::ItemFit::within({50, 50, -20, -10});
    EXPECT_EQ(SessionFixture(documentOf(100, 80, {}), options).session.geometry().fitBounds(),
              (PixelRect{30, 40, 20, 10}));
    options.itemFit = RenderOptions::ItemFit::off();
    EXPECT_EQ(SessionFixture(documentOf(100, 80, {}), options).session.geometry().fitBounds(),
              std::nullopt);
    options.itemFit = RenderOptions::ItemFit::visibleCanvas();
    EXPECT_EQ(SessionFixture(documentOf(100, 80, {}), options).session.geometry().fitBounds(),
              (PixelRect{0, 0, 100, 80}));
}

TEST(SessionSourcesTest, RedactionsAreBurnedInOpaqueAndHiddenOnesOnlyWhenDrawn) {
    Item hidden("h", ItemRedact{Region::rect(50, 10, 10, 10), RGBAColor(0, 255, 0, 255)});
    hidden.isHidden = true;
    const Document document = documentOf(
        100, 80,
        {
            Item("r", ItemRedact{Region::rect(10, 10, 10, 10), RGBAColor(255, 0, 0, 40)}),
            hidden,
        });
    SessionFixture plain(document);
    const platform::Image& sample = plain.session.sources().sample();
    EXPECT_EQ(platform::pixelAt(sample, 15, 15), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(platform::pixelAt(sample, 55, 15), platform::pixelAt(testPicture(100, 80), 55, 15));
    RenderOptions options;
    options.drawsHiddenItems = true;
    SessionFixture drawingHidden(document, options);
    EXPECT_EQ(platform::pixelAt(drawingHidden.session.sources().sample(), 55, 15),
              (RGBA8{0, 255, 0, 255}));
}

TEST(RenderSessionTest, PaintsTheFrameOnlyWhenAsked) {
    Document document = documentOf(40, 30, {});
    document.canvas.padding = 10;
    document.canvas.background = CanvasBackground::solid(RGBAColor(0, 0, 255, 255));
    document.canvas.border = CanvasBorder{3, RGBAColor(255, 0, 0, 255)};
    const platform::Image picture = testPicture(40, 30);
    const RenderResult framed = DocumentRenderer::render(document, picture, nullptr, {});
    ASSERT_EQ(framed.image.width(), 60);
    EXPECT_EQ(platform::pixelAt(framed.image, 2, 2), (RGBA8{0, 0, 255, 255}));
    EXPECT_EQ(platform::pixelAt(framed.image, 11, 25), (RGBA8{255, 0, 0, 255})); // border inside
    EXPECT_EQ(platform::pixelAt(framed.image, 25, 25), platform::pixelAt(picture, 15, 15));

    const RenderResult bare =
        DocumentRenderer::render(document, picture, nullptr, RenderOptions::editor());
    ASSERT_EQ(bare.image.width(), 40);
    EXPECT_EQ(platform::pixelAt(bare.image, 1, 15), platform::pixelAt(picture, 1, 15));
}

TEST(RenderSessionTest, HiddenItemsAreMeasuredAndUnknownBackgroundsWarn) {
    Item hidden("h", ItemRedact{Region::rect(10, 10, 10, 10)});
    hidden.isHidden = true;
    Document document = documentOf(40, 30, {hidden});
    document.canvas.background = CanvasBackground::image("assets/none.png");
    const RenderResult result =
        DocumentRenderer::render(document, testPicture(40, 30), nullptr, {});
    ASSERT_EQ(result.resolvedItems.size(), 1u);
    EXPECT_EQ(result.resolvedItems[0].status, ResolvedItem::Status::hidden);
    EXPECT_EQ(result.resolvedItems[0].bounds, (PixelRect{10, 10, 10, 10}));
    EXPECT_EQ(result.warnings, (std::vector<RenderWarning>{
                                   {"missing_asset", std::nullopt,
                                    "background image 'assets/none.png' was not supplied"}}));
    EXPECT_TRUE(result.coveredAreas().empty());
}

TEST(RenderResultTest, LayoutConversionsAndCoveredAreas) {
    const RenderLayout layout = RenderLayout::make({10, 20, 100, 50}, 8, 2, {232, 132}, 2);
    EXPECT_EQ(layout.outputPoint({10, 20}), (PixelPoint{16, 16}));
    EXPECT_EQ(layout.documentPoint({16, 16}), (PixelPoint{10, 20}));
    EXPECT_EQ(layout.imageRect(), (PixelRect{16, 16, 200, 100}));
    EXPECT_EQ(layout.frameWidth, 116);

    using S = ResolvedItem::Status;
    RenderResult result;
    result.layout = layout;
    result.resolvedItems = {
        {"blur", ItemKindName::blur, S::drawn, {}, {}, PixelRect{10, 20, 5, 5}, {}},
        {"pix",
         ItemKindName::pixelate,
         S::drawn,
         {},
         {{"effect", {10, 20, 0, 5}}},
         PixelRect{10, 20, 5, 5},
         {}},
        {"hl", ItemKindName::highlighter, S::drawn, {}, {{"effect", {10, 20, 5, 5}}}, {}, {}},
        {"red", ItemKindName::redact, S::hidden, {}, {{"effect", {10, 20, 5, 5}}}, {}, {}},
    };
    EXPECT_EQ(result.coveredAreas(), (std::vector<PixelRect>{{16, 16, 10, 10}}));
    result.warnings = {{"redaction_not_applied", "r1", "m"},
                       {"invalid_geometry", "r1", "m"},
                       {"redaction_not_applied", std::nullopt, "m"},
                       {"redaction_not_applied", "r2", "m"}};
    EXPECT_EQ(result.unappliedRedactions(), (std::vector<std::string>{"r1", "r2"}));
}

TEST(RenderResultTest, JSONFormsKeepTheirKeys) {
    const RenderWarning mark{
        "mark_skipped", std::nullopt,
        "the made-with mark did not fit beside the image; give the canvas more padding"};
    EXPECT_EQ(
        mark.toJSON().dump(),
        R"({"code":"mark_skipped","message":"the made-with mark did not fit beside the image; give the canvas more padding"})");
    EXPECT_EQ(mark.description(), "mark_skipped: the made-with mark did not fit beside the image; "
                                  "give the canvas more padding");
    EXPECT_EQ((RenderWarning{"item_clipped", "t1", "m"}).description(), "item_clipped [t1]: m");
    const auto unknown = RenderWarning::fromJSON(JSONReader(
        nlohmann::ordered_json::parse(R"({"code":"new_code","message":"m","extra":1})")));
    EXPECT_EQ(unknown, (RenderWarning{"new_code", std::nullopt, "m"}));

    const ResolvedItem item{"a", ItemKindName::arrow, ResolvedItem::Status::skipped, {}, {}, {},
                            {}};
    EXPECT_EQ(item.toJSON().dump(),
              R"({"id":"a","kind":"arrow","status":"skipped","points":{},"rects":{}})");
    EXPECT_EQ(ResolvedItem::fromJSON(JSONReader(item.toJSON())), item);
    const RenderLayout layout = RenderLayout::make({0, 0, 10, 10}, 2, 1, {14, 14}, 1);
    EXPECT_EQ(RenderLayout::fromJSON(JSONReader(layout.toJSON())), layout);
    nlohmann::ordered_json partial = layout.toJSON();
    partial.erase("frameHeight");
    EXPECT_THROW(RenderLayout::fromJSON(JSONReader(partial)), VornError);
}

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    return out;
}

TEST(PDFExportTest, WritesAOnePagePDFAtTheScreenSize) {
    if (run("command -v pdfinfo").empty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    Document document = documentOf(200, 100, {Item("r", ItemRedact{Region::rect(0, 0, 0, 5)})});
    document.canvas.scale = 2;
    const PDFRenderResult result = DocumentRenderer::renderPDF(document, testPicture(200, 100),
                                                               nullptr, RenderOptions::editor());
    EXPECT_EQ(result.layout.scale, 0.5);
    EXPECT_EQ(result.layout.outputSize, (PixelSize{100, 50}));
    EXPECT_EQ(result.layout.pixelsPerPoint, 1);
    EXPECT_EQ(result.unappliedRedactions(), (std::vector<std::string>{"r"}));

    const std::string path = ::testing::TempDir() + "render-session.pdf";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(result.data.data()),
               std::streamsize(result.data.size()));
    // pdfinfo pads its labels; "tr -s" squeezes the padding to one blank.
    const std::string info = run("pdfinfo '" + path + "' 2>&1 | tr -s ' '");
    EXPECT_NE(info.find("Pages: 1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size: 100 x 50 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator: " + ProductIdentity::name() + "\n"), std::string::npos) << info;
}

TEST(PDFExportTest, KeepsTheDocumentsTextAsText) {
    if (run("command -v pdftotext").empty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Style style;
    style.size = 14;
    Document document = documentOf(
        300, 100,
        {Item("t", ItemText{Position::at(10, 10), "Quarterly numbers", std::nullopt, 0}, style)});
    const PDFRenderResult result = DocumentRenderer::renderPDF(document, testPicture(300, 100),
                                                               nullptr, RenderOptions::editor());
    const std::string path = ::testing::TempDir() + "render-session-text.pdf";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(result.data.data()),
               std::streamsize(result.data.size()));
    const std::string text = run("pdftotext '" + path + "' - 2>&1");
    EXPECT_NE(text.find("Quarterly numbers"), std::string::npos) << text;
}

} // namespace
} // namespace vorn
