#include "WireMessageSamples.hpp"

#include "VornAutomation/AgentCaptureStore.hpp"
#include "VornAutomation/ImageSource.hpp"
#include "VornAutomation/ListMessages.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

const char* const idMessage =
    "captureID must be an id from an earlier result (letters, digits, '-' and '_')";

TEST(ImageSourceTest, ValidateReportsTheFirstFault) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({})", "source needs path, capture or captureID"},
        {R"({"path":null,"capture":null,"captureID":null})",
         "source needs path, capture or captureID"},
        {R"({"capture_id":"abc"})", "source needs path, capture or captureID"},
        {R"({"path":"/tmp/a.png","captureID":"abc"})",
         "source takes exactly one of path, capture or captureID"},
        {R"({"path":"relative.png","captureID":"bad id"})",
         "source takes exactly one of path, capture or captureID"},
        {R"({"path":""})", "source.path must be an absolute path"},
        {R"({"path":"shots/a.png"})", "source.path must be an absolute path"},
        {R"({"path":"~/a.png"})", "source.path must be an absolute path"},
        {R"({"capture":{"target":"region"}})", "target region needs rect"},
        {R"({"capture":{"target":"display","maxDimension":2}})",
         "maxDimension must be at least 16"},
        {R"({"captureID":""})", idMessage},
        {R"({"captureID":"a.b"})", idMessage},
        {R"({"captureID":"../a"})", idMessage},
        {R"({"captureID":"a b"})", idMessage},
        {R"({"captureID":"caf\u00e9"})", idMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto source = WireCoding::decode<ImageSource>(c.json);
        test::expectVornError([&] { source.validate(); }, VornError::Code::invalidArgument,
                              c.message);
    }
}

TEST(ImageSourceTest, AcceptsOneWellFormedMember) {
    const ImageSource sources[] = {
        ImageSource::file("/no/such/file.png"),
        ImageSource::fromCapture(CaptureParams{.target = CaptureTargetKind::display}),
        ImageSource::agentCapture("capture-20261216_a1"),
        ImageSource::agentCapture(std::string(128, 'x')),
    };
    for (const auto& source : sources) EXPECT_NO_THROW(source.validate());
    test::expectVornError([] { ImageSource::agentCapture(std::string(129, 'x')).validate(); },
                          VornError::Code::invalidArgument, idMessage);
    test::expectVornError([] { AgentCaptureStore::validateID("x/y"); },
                          VornError::Code::invalidArgument, idMessage);
}

TEST(ImageSourceTest, DecodingFailsOnlyOnTypes) {
    test::expectVornError([] { WireCoding::decode<ImageSource>(R"({"path":3})"); },
                          VornError::Code::invalidArgument);
    test::expectVornError(
        [] { WireCoding::decode<ImageSource>(R"({"capture":{"target":"screen"}})"); },
        VornError::Code::invalidArgument);
}

TEST(ImageResultTest, NullOptionalsReadAsAbsentAndStayUnwritten) {
    const auto image = samples::minimalImage();
    auto json = parseJSONText(WireCoding::encode(image));
    json["base64"] = nullptr;
    json["id"] = nullptr;
    json["future"] = 1;
    const auto decoded = WireCoding::decode<ImageResult>(WireCoding::encodeJSON(json));
    EXPECT_EQ(decoded, image);
    EXPECT_EQ(WireCoding::encode(decoded), WireCoding::encode(image));
    json.erase("metadata");
    test::expectVornError([&] { WireCoding::decode<ImageResult>(WireCoding::encodeJSON(json)); },
                          VornError::Code::invalidArgument);
}

TEST(ContextPacketTest, KeepsAskedForEmptyListsAndDropsTheErrorsReason) {
    EXPECT_EQ(WireCoding::encode(ContextPacket{.windows = std::vector<WindowInfo>{}}),
              R"({"windows":[]})");
    EXPECT_EQ(WireCoding::decode<ContextPacket>(R"({"frontmostApp":null})"), ContextPacket{});
    const ContextIssue issue(VornError(VornError::Code::permissionDenied, "No access.", "why"));
    EXPECT_EQ(WireCoding::encode(issue), R"({"code":"permission_denied","message":"No access."})");
    test::expectVornError(
        [] {
            WireCoding::decode<OCRBox>(R"({"text":"a","rect":{"x":0,"y":0,"width":1,"height":1}})");
        },
        VornError::Code::invalidArgument);
    test::expectVornError([] { WireCoding::decode<AppInfo>(R"({"processID":2147483648})"); },
                          VornError::Code::invalidArgument);
}

TEST(RedactionRecordsTest, StylesReadOnlyTheirExactNames) {
    EXPECT_EQ(wireCaseFromRawValue<RedactionStyle>("pixelate"), RedactionStyle::pixelate);
    EXPECT_EQ(wireCaseFromRawValue<RedactionStyle>("Pixelate"), std::nullopt);
    EXPECT_EQ(wireRawValue(RedactionStyle::fill), "fill");
    test::expectVornError(
        [] { WireCoding::decode<Redaction>(R"({"rect":{"x":0,"y":0,"width":1,"height":1}})"); },
        VornError::Code::invalidArgument);
    EXPECT_EQ(WireCoding::decode<Redaction>(
                  R"({"rect":{"x":0,"y":0,"width":1,"height":1},"kind":"odd","source":"odd"})")
                  .source,
              "odd");
}

TEST(ListMessagesTest, DisplayParamsReadAnythingAndListsAreRequired) {
    for (const char* json : {"{}", R"({"unrelated":[1]})"})
        EXPECT_EQ(WireCoding::decode<ListDisplaysParams>(json), ListDisplaysParams{});
    EXPECT_EQ(RPCNotification("list_displays").decodeParams<ListDisplaysParams>(),
              ListDisplaysParams{});
    EXPECT_EQ(WireCoding::decode<ListWindowsParams>(R"({"bundleIdentifier":""})").bundleIdentifier,
              "");
    for (const char* json : {"{}", R"({"windows":{}})", R"({"windows":[{}]})"}) {
        SCOPED_TRACE(json);
        test::expectVornError([&] { WireCoding::decode<ListWindowsResult>(json); },
                              VornError::Code::invalidArgument);
    }
    test::expectVornError(
        [] { WireCoding::decode<ListWindowsParams>(R"({"onScreenOnly":"yes"})"); },
        VornError::Code::invalidArgument);
}

} // namespace
} // namespace vorn
