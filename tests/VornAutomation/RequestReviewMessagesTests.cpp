#include "WireMessageSamples.hpp"

#include "VornAutomation/RequestReviewMessages.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

RequestReviewParams review() { return {.source = ImageSource::file("/tmp/a.png")}; }

ImageSource captureIncluding(std::vector<ContextInclude> include) {
    return ImageSource::fromCapture(
        CaptureParams{.target = CaptureTargetKind::display, .include = std::move(include)});
}

TEST(RequestReviewParamsTest, ValidateReportsTheFirstFaultWithItsCode) {
    const auto with = [](auto change) {
        auto p = review();
        change(p);
        return p;
    };
    const char* timeout = "timeoutSeconds must be greater than 0 and at most 3600";
    const char* spec = "specPixelSize must be at least 1x1 pixels";
    const char* specMax = "specMaxDimension must be between 16 and 8192";
    // A thumbs-up with a skin tone: two code points, one character.
    const std::string thumbs = "\U0001F44D\U0001F3FD";
    std::string prompt501;
    for (int i = 0; i < 501; ++i) prompt501 += thumbs;
    struct Case {
        const char* name;
        RequestReviewParams params;
        VornError::Code code;
        std::string message;
    };
    const auto invalid = VornError::Code::invalidArgument;
    const Case cases[] = {
        {"source first", with([](auto& p) {
             p.source = ImageSource{};
             p.timeoutSeconds = 0;
         }),
         invalid, "source needs path, capture or captureID"},
        {"timeout 0 before prompt", with([&](auto& p) {
             p.timeoutSeconds = 0;
             p.prompt = prompt501;
         }),
         invalid, timeout},
        {"timeout -1", with([](auto& p) { p.timeoutSeconds = -1; }), invalid, timeout},
        {"timeout 3600.5", with([](auto& p) { p.timeoutSeconds = 3600.5; }), invalid, timeout},
        {"timeout NaN",
         with([](auto& p) { p.timeoutSeconds = std::numeric_limits<double>::quiet_NaN(); }),
         invalid, timeout},
        {"501 characters", with([&](auto& p) { p.prompt = prompt501; }), invalid,
         "prompt must be at most 500 characters"},
        {"spec width 0", with([](auto& p) {
             p.specPixelSize = PixelSize{0, 10};
         }),
         invalid, spec},
        {"spec height 0", with([](auto& p) {
             p.specPixelSize = PixelSize{10, 0};
         }),
         invalid, spec},
        {"specMax 15", with([](auto& p) { p.specMaxDimension = 15; }), invalid, specMax},
        {"specMax 8193", with([](auto& p) { p.specMaxDimension = 8193; }), invalid, specMax},
        {"specMax -5", with([](auto& p) { p.specMaxDimension = -5; }), invalid, specMax},
        {"ax in the capture", with([](auto& p) {
             p.source = captureIncluding({ContextInclude::ocr, ContextInclude::ax});
         }),
         VornError::Code::unsupported,
         "request_review returns no context packet, so source.capture.include can't ask for ax; "
         "call ui_tree or capture with include [\"ax\"] instead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectVornError([&] { c.params.validate(); }, c.code, c.message);
    }
}

TEST(RequestReviewParamsTest, AcceptsTheBounds) {
    std::string prompt500;
    for (int i = 0; i < 500; ++i) prompt500 += "\U0001F44D\U0001F3FD";
    RequestReviewParams p = review();
    EXPECT_NO_THROW(p.validate());
    EXPECT_EQ(p.effectiveTimeoutSeconds(), 300);
    EXPECT_EQ(WireCoding::encode(p), R"({"source":{"path":"/tmp/a.png"}})");
    p.timeoutSeconds = 3600;
    p.prompt = prompt500;
    p.specPixelSize = PixelSize{1, 1};
    p.specMaxDimension = 16;
    EXPECT_NO_THROW(p.validate());
    p.timeoutSeconds = 0.5;
    p.specMaxDimension = 8192;
    p.source = captureIncluding({ContextInclude::windows});
    EXPECT_NO_THROW(p.validate());
}

TEST(RequestReviewMessagesTest, DecodesExactTargetItemsAndNeedsTheNotes) {
    EXPECT_EQ(
        WireCoding::decode<RequestReviewParams>(R"({"source":{},"targetItems":"all"})").targetItems,
        TargetItems::all);
    test::expectVornError(
        [] { WireCoding::decode<RequestReviewParams>(R"({"source":{},"targetItems":"All"})"); },
        VornError::Code::invalidArgument);
    ReviewChanges changes{.summary = "Nothing changed."};
    EXPECT_TRUE(changes.isEmpty());
    changes.frameChanged = true;
    EXPECT_FALSE(changes.isEmpty());
    const RequestReviewResult result{.image = samples::minimalImage(),
                                     .documentPath = "/tmp/a.kivvo"};
    EXPECT_EQ(auditOutputPath(result), "/tmp/a.kivvo");
    auto json = parseJSONText(WireCoding::encode(result));
    EXPECT_EQ(json["notes"], nlohmann::ordered_json::array());
    json.erase("notes");
    test::expectVornError(
        [&] { WireCoding::decode<RequestReviewResult>(WireCoding::encodeJSON(json)); },
        VornError::Code::invalidArgument);
}

} // namespace
} // namespace vorn
