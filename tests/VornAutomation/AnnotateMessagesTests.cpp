#include "WireMessageSamples.hpp"

#include "VornAutomation/AnnotateParams.hpp"
#include "VornAutomation/AnnotateResult.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

AnnotateParams params() {
    return {.source = ImageSource::file("/tmp/a.png"), .document = JSONValue(JSONValue::Object{})};
}

AnnotateInsert insert(std::string path = "/tmp/logo.png") { return {.path = std::move(path)}; }

TEST(AnnotateParamsTest, ValidateOptionsReportsTheFirstFault) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const auto with = [](auto change) {
        auto p = params();
        change(p);
        return p;
    };
    const auto inserting = [](std::vector<AnnotateInsert> inserts) {
        auto p = params();
        p.insert = std::move(inserts);
        return p;
    };
    struct Case {
        const char* name;
        AnnotateParams params;
        const char* message;
    };
    auto badRect = insert();
    badRect.rect = PixelRect{infinity, 0, 10, 10};
    auto zeroWidth = insert();
    zeroWidth.rect = PixelRect{0, 0, 0, 10};
    auto negativeHeight = insert();
    negativeHeight.rect = PixelRect{0, 0, 10, -1};
    auto opaque = insert();
    opaque.opacity = 1.5;
    auto nanOpacity = insert();
    nanOpacity.opacity = nan;
    auto spinning = insert();
    spinning.rotation = infinity;
    const Case cases[] = {
        {"maxDimension 15", with([](auto& p) { p.maxDimension = 15; }),
         "maxDimension must be at least 16"},
        {"maxDimension 0 before quality", with([](auto& p) { p.maxDimension = 0, p.quality = 2; }),
         "maxDimension must be at least 16"},
        {"quality above", with([](auto& p) { p.quality = 1.01; }),
         "quality must be between 0 and 1"},
        {"quality below", with([](auto& p) { p.quality = -0.1; }),
         "quality must be between 0 and 1"},
        {"quality NaN", with([&](auto& p) { p.quality = nan; }), "quality must be between 0 and 1"},
        {"spec width 0 before inserts", with([](auto& p) {
             p.specPixelSize = PixelSize{0, 500};
             p.insert = std::vector<AnnotateInsert>{AnnotateInsert{.path = "x"}};
         }),
         "specPixelSize must be at least 1x1 pixels"},
        {"spec height 0", with([](auto& p) {
             p.specPixelSize = PixelSize{500, 0};
         }),
         "specPixelSize must be at least 1x1 pixels"},
        {"nine inserts", inserting(std::vector<AnnotateInsert>(9, insert("bad"))),
         "insert takes at most 8 images"},
        {"relative path", inserting({insert("shot.png")}),
         "insert[0].path must be an absolute path"},
        {"infinite x", inserting({badRect}), "insert[0].rect needs a positive, finite size"},
        {"zero width", inserting({zeroWidth}), "insert[0].rect needs a positive, finite size"},
        {"negative height", inserting({negativeHeight}),
         "insert[0].rect needs a positive, finite size"},
        {"opacity", inserting({insert(), insert(), opaque}), "insert[2].opacity must be 0...1"},
        {"NaN opacity", inserting({nanOpacity}), "insert[0].opacity must be 0...1"},
        {"rotation", inserting({spinning}), "insert[0].rotation must be a number"},
        {"second of two bad inserts", inserting({insert(), insert("a"), opaque}),
         "insert[1].path must be an absolute path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectVornError([&] { c.params.validateOptions(); }, VornError::Code::invalidArgument,
                              c.message);
    }
}

TEST(AnnotateParamsTest, AcceptsTheBounds) {
    auto p = params();
    p.maxDimension = 16;
    p.quality = 0;
    p.specPixelSize = PixelSize{1, 1};
    auto edge = insert("/");
    edge.opacity = 0;
    edge.rotation = -45;
    auto full = insert();
    full.opacity = 1;
    full.rotation = 720;
    full.rect = PixelRect{-5, -5, 1, 1};
    p.insert = std::vector<AnnotateInsert>(6, insert());
    p.insert->push_back(edge);
    p.insert->push_back(full);
    EXPECT_NO_THROW(p.validateOptions());
    p.insert = std::vector<AnnotateInsert>{};
    p.quality = 1;
    EXPECT_NO_THROW(p.validateOptions());
}

TEST(AnnotateParamsTest, DecodesTheSpecAsFreeJSONAndNeedsSourceAndDocument) {
    const auto p = WireCoding::decode<AnnotateParams>(
        R"({"source":{"path":"/a.png"},"document":{"items":[{"kind":"arrow"}]},"inline":true})");
    EXPECT_EQ(
        WireCoding::encode(p),
        R"({"document":{"items":[{"kind":"arrow"}]},"inline":true,"source":{"path":"/a.png"}})");
    EXPECT_EQ(p.decodeDocument<JSONValue>(), p.document);
    for (const char* json :
         {R"({"source":{}})", R"({"document":{}})", R"({"source":{},"document":null})"}) {
        SCOPED_TRACE(json);
        test::expectVornError([&] { WireCoding::decode<AnnotateParams>(json); },
                              VornError::Code::invalidArgument);
    }
}

TEST(AnnotateResultTest, AlwaysCarriesTheUnresolvedAnchorList) {
    AnnotateResult result{.image = samples::minimalImage(), .documentPath = "/tmp/a.kivvo"};
    result.warnings = std::vector<AnnotationWarning>{};
    auto json = parseJSONText(WireCoding::encode(result));
    EXPECT_EQ(json["unresolvedAnchors"], nlohmann::ordered_json::array());
    EXPECT_EQ(json["warnings"], nlohmann::ordered_json::array());
    EXPECT_FALSE(json.contains("items"));
    EXPECT_EQ(auditOutputPath(result), result.image.path);
    EXPECT_EQ(saveCopySourcePath(result), result.image.path);
    json.erase("unresolvedAnchors");
    test::expectVornError([&] { WireCoding::decode<AnnotateResult>(WireCoding::encodeJSON(json)); },
                          VornError::Code::invalidArgument);
}

} // namespace
} // namespace vorn
