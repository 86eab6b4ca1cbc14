#include "WireMessageSamples.hpp"

#include "VornAutomation/CaptureParams.hpp"
#include "VornAutomation/CaptureResult.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using Kind = CaptureTargetKind;

CaptureParams params(Kind target) { return CaptureParams{.target = target}; }

TEST(CaptureParamsTest, RefusesTheFirstInconsistentFieldWithItsMessage) {
    struct Case {
        const char* name;
        CaptureParams params;
        const char* message;
    };
    const auto with = [](Kind target, auto change) {
        auto p = params(target);
        change(p);
        return p;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"maxDimension 15", with(Kind::display, [](auto& p) { p.maxDimension = 15; }),
         "maxDimension must be at least 16"},
        {"negative maxDimension", with(Kind::display, [](auto& p) { p.maxDimension = -1; }),
         "maxDimension must be at least 16"},
        {"maxDimension before quality",
         with(Kind::display, [](auto& p) { p.maxDimension = 8, p.quality = 2; }),
         "maxDimension must be at least 16"},
        {"quality below", with(Kind::display, [](auto& p) { p.quality = -0.01; }),
         "quality must be between 0 and 1"},
        {"quality above", with(Kind::display, [](auto& p) { p.quality = 1.01; }),
         "quality must be between 0 and 1"},
        {"quality NaN", with(Kind::display, [&](auto& p) { p.quality = nan; }),
         "quality must be between 0 and 1"},
        {"album before target", with(Kind::window, [](auto& p) { p.photosAlbum = "Shots"; }),
         "photosAlbum needs saveToPhotos"},
        {"empty album, photos off",
         with(Kind::display, [](auto& p) { p.photosAlbum = "", p.saveToPhotos = false; }),
         "photosAlbum needs saveToPhotos"},
        {"settle above", with(Kind::device, [](auto& p) { p.settleMs = 1001; }),
         "settleMs must be between 0 and 1000"},
        {"settle below", with(Kind::device, [](auto& p) { p.settleMs = -1; }),
         "settleMs must be between 0 and 1000"},
        {"device ax",
         with(Kind::device,
              [](auto& p) {
                  p.include = {{ContextInclude::ocr, ContextInclude::ax}};
              }),
         "include ax doesn't work for a device: an iPhone or iPad has no Accessibility tree here"},
        {"device empty items",
         with(Kind::device, [](auto& p) { p.cleanDeskItems = std::vector<CleanDeskItem>{}; }),
         "cleanDesk is for the computer's screen, not a device"},
        {"device clean desk", with(Kind::device, [](auto& p) { p.cleanDesk = true; }),
         "cleanDesk is for the computer's screen, not a device"},
        {"settle on a window before its id", with(Kind::window, [](auto& p) { p.settleMs = 100; }),
         "deviceID and settleMs are only for target device"},
        {"empty deviceID on a display", with(Kind::display, [](auto& p) { p.deviceID = ""; }),
         "deviceID and settleMs are only for target device"},
        {"window without id", params(Kind::window), "target window needs id"},
        {"region without rect", params(Kind::region), "target region needs rect"},
        {"zero width",
         with(Kind::region,
              [](auto& p) {
                  p.rect = ScreenRect{0, 0, 0, 10};
              }),
         "rect must have a positive, finite size"},
        {"negative height",
         with(Kind::region,
              [](auto& p) {
                  p.rect = ScreenRect{0, 0, 10, -1};
              }),
         "rect must have a positive, finite size"},
        {"infinite width",
         with(Kind::region,
              [&](auto& p) {
                  p.rect = ScreenRect{0, 0, infinity, 10};
              }),
         "rect must have a positive, finite size"},
        {"NaN x",
         with(Kind::region,
              [&](auto& p) {
                  p.rect = ScreenRect{nan, 0, 10, 10};
              }),
         "rect must have a positive, finite size"},
        {"app without bundle", params(Kind::app), "target app needs bundleIdentifier"},
        {"app with empty bundle", with(Kind::app, [](auto& p) { p.bundleIdentifier = ""; }),
         "target app needs bundleIdentifier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = test::expectVornError([&] { c.params.resolvedTarget(); },
                                                 VornError::Code::invalidArgument, c.message);
        if (error) {
            EXPECT_FALSE(error->reason());
        }
    }
}

TEST(CaptureParamsTest, ResolvesEachTargetKind) {
    struct Case {
        const char* name;
        CaptureParams params;
        std::optional<CaptureTarget> target;
    };
    const auto with = [](Kind target, auto change) {
        auto p = params(target);
        change(p);
        return p;
    };
    const Case cases[] = {
        {"main display", params(Kind::display), std::nullopt},
        {"display 2", with(Kind::display, [](auto& p) { p.id = 2; }), CaptureTarget::display(2)},
        {"window ignores rect",
         with(Kind::window,
              [](auto& p) {
                  p.id = 42, p.rect = ScreenRect{0, 0, 1, 1};
              }),
         CaptureTarget::window(42)},
        {"region left of the primary",
         with(Kind::region,
              [](auto& p) {
                  p.rect = ScreenRect{-800, 0, 400, 300};
              }),
         CaptureTarget::region({-800, 0, 400, 300})},
        {"app keeps its space", with(Kind::app, [](auto& p) { p.bundleIdentifier = " org.x"; }),
         CaptureTarget::app(" org.x")},
        {"bounds pass",
         with(Kind::display,
              [](auto& p) {
                  p.maxDimension = 16, p.quality = 0, p.photosAlbum = "", p.saveToPhotos = true;
              }),
         std::nullopt},
        {"huge maxDimension, quality 1",
         with(Kind::display, [](auto& p) { p.maxDimension = 1'000'000, p.quality = 1; }),
         std::nullopt},
        {"device without id", params(Kind::device), CaptureTarget::device("only")},
        {"device blank id", with(Kind::device, [](auto& p) { p.deviceID = " \t\u00a0\u3000"; }),
         CaptureTarget::device("only")},
        {"device trimmed", with(Kind::device, [](auto& p) { p.deviceID = " iPad "; }),
         CaptureTarget::device("iPad")},
        {"device keeps line breaks", with(Kind::device, [](auto& p) { p.deviceID = "\niPad\n"; }),
         CaptureTarget::device("\niPad\n")},
        {"device allows ocr, windows, settle bounds and clean desk off",
         with(Kind::device,
              [](auto& p) {
                  p.include = {{ContextInclude::ocr, ContextInclude::windows}};
                  p.settleMs = 1000, p.cleanDesk = false, p.id = 3;
              }),
         CaptureTarget::device("only")},
        {"device settle 0", with(Kind::device, [](auto& p) { p.settleMs = 0; }),
         CaptureTarget::device("only")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.params.resolvedTarget(), c.target);
    }
}

TEST(CaptureParamsTest, ChoosesCleanDeskItems) {
    const std::set<CleanDeskItem> user{CleanDeskItem::desktopIcons, CleanDeskItem::widgets};
    using Items = std::optional<std::vector<CleanDeskItem>>;
    struct Case {
        std::optional<bool> flag;
        Items items;
        std::set<CleanDeskItem> expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, {}},
        {std::nullopt, Items{{CleanDeskItem::dock}}, {CleanDeskItem::dock}},
        {true, std::nullopt, user},
        {true, Items{std::vector<CleanDeskItem>{}}, {}},
        {false, Items{{CleanDeskItem::dock}}, {}},
        {std::nullopt, Items{{CleanDeskItem::dock, CleanDeskItem::dock}}, {CleanDeskItem::dock}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CleanDeskRequest::items(cases[i].flag, cases[i].items, user), cases[i].expected);
    }
}

TEST(CaptureParamsTest, DecodingChecksTypesAndExactTargetNames) {
    const char* failing[] = {
        R"({})",
        R"({"target":"Display"})",
        R"({"target":"screen"})",
        R"({"target":"window","id":-1})",
        R"({"target":"window","id":1.5})",
        R"({"target":"window","id":4294967296})",
        R"({"target":"display","include":["OCR"]})",
        R"({"target":"display","format":"PNG"})",
    };
    for (const auto* json : failing) {
        SCOPED_TRACE(json);
        test::expectVornError([&] { WireCoding::decode<CaptureParams>(json); },
                              VornError::Code::invalidArgument);
    }
    const auto p = WireCoding::decode<CaptureParams>(
        R"({"target":"window","id":4294967295,"inline":true,"include":["ocr","ocr"],"x":null,"rect":null})");
    EXPECT_EQ(p.id, 4294967295u);
    EXPECT_TRUE(p.wantsInline());
    EXPECT_FALSE(p.rect);
    EXPECT_EQ(p.include->size(), 2u);
    EXPECT_FALSE(params(Kind::display).wantsInline());
}

TEST(CaptureResultTest, TakesCleanDeskAndWarningsFromTheImageUnlessGiven) {
    auto image = samples::minimalImage();
    EXPECT_EQ(WireCoding::encode(CaptureResult(image)).find("warnings"), std::string::npos);

    const std::vector<CaptureWarning> covered{CaptureWarning::windowOccluded(1)};
    image.metadata.warnings = covered;
    image.metadata.cleanDesk = CleanDeskReport{.applied = {CleanDeskItem::dock}, .skipped = {}};
    const CaptureResult fromMetadata(image);
    EXPECT_EQ(fromMetadata.warnings, covered);
    EXPECT_EQ(fromMetadata.cleanDesk, image.metadata.cleanDesk);

    const CaptureResult givenEmpty(image, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                   std::vector<CaptureWarning>{});
    EXPECT_FALSE(givenEmpty.warnings);

    image.metadata.warnings = std::vector<CaptureWarning>{};
    EXPECT_FALSE(CaptureResult(image).warnings);
}

TEST(CaptureResultTest, NamesItsImageForTheAuditAndTheSavedCopy) {
    const CaptureResult result(samples::minimalImage());
    EXPECT_EQ(auditOutputPath(result), "/tmp/kivvo/capture-1.png");
    EXPECT_EQ(auditResultCount(result), std::nullopt);
    EXPECT_EQ(saveCopySourcePath(result), "/tmp/kivvo/capture-1.png");
    EXPECT_EQ(saveCopySkippedReason(result), std::nullopt);
    EXPECT_EQ(auditOutputPath(samples::fullImage()), samples::fullImage().path);
}

TEST(CaptureResultTest, EqualValuesHashAlikeAndFieldsChangeTheHash) {
    const auto a = samples::fullCaptureResult();
    auto b = a;
    EXPECT_EQ(std::hash<CaptureResult>{}(a), std::hash<CaptureResult>{}(b));
    b.compressed = false;
    EXPECT_NE(a, b);
    EXPECT_NE(std::hash<CaptureResult>{}(a), std::hash<CaptureResult>{}(b));
    auto p = samples::fullCaptureParams();
    auto q = p;
    q.quality = -0.0;
    p.quality = 0.0;
    EXPECT_EQ(std::hash<CaptureParams>{}(p), std::hash<CaptureParams>{}(q));
}

} // namespace
} // namespace vorn
