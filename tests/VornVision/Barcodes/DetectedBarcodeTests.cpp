#include "VornVision/Barcodes/DetectedBarcode.hpp"

#include "Support/ValueSemantics.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/Base64.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vorn {
namespace {

DetectedBarcode sample() {
    return {.payload = "WIFI:S:home;;",
            .payloadData = std::vector<std::uint8_t>{0x00, 0xFF, 0x10, 0x80},
            .symbology = "qr",
            .confidence = 0.1 + 0.2,
            .boundingBox = {-0.0, 1.0 / 3.0, 100, 50.5},
            .corners = {{-4, 1}, {104, 1}, {104, 52}, {-4, 52}}};
}

TEST(DetectedBarcodeTest, JSONRoundTripKeepsEveryField) {
    const auto barcode = sample();
    const auto json = barcode.toJSON();
    EXPECT_EQ(json.at("payloadData"), "AP8QgA==");
    EXPECT_EQ(json.at("corners").at(0), nlohmann::ordered_json::parse(R"({"x":-4,"y":1})"));
    EXPECT_EQ(decodeJSONText<DetectedBarcode>(json.dump()), barcode);
}

TEST(DetectedBarcodeTest, AbsentPayloadsAreLeftOutAndMayBeMissing) {
    auto barcode = sample();
    barcode.payload.reset();
    barcode.payloadData.reset();
    const auto json = barcode.toJSON();
    EXPECT_FALSE(json.contains("payload"));
    EXPECT_FALSE(json.contains("payloadData"));
    EXPECT_EQ(decodeJSONText<DetectedBarcode>(json.dump()), barcode);

    // Raw bytes without text, as a binary code gives them.
    barcode.payloadData = std::vector<std::uint8_t>{1, 2, 3};
    EXPECT_EQ(decodeJSONText<DetectedBarcode>(barcode.toJSON().dump()), barcode);
}

TEST(DetectedBarcodeTest, RejectsMalformedJSONNamingThePath) {
    const std::string rest =
        R"("confidence":1,"boundingBox":{"x":0,"y":0,"width":1,"height":1},"corners":[])";
    const std::pair<std::string, std::string> cases[] = {
        {"{" + rest + "}", "$.symbology is missing"},
        {R"({"symbology":"qr","boundingBox":{"x":0,"y":0,"width":1,"height":1},"corners":[]})",
         "$.confidence is missing"},
        {R"({"symbology":"qr","confidence":1,"corners":[]})", "$.boundingBox is missing"},
        {R"({"symbology":"qr","confidence":1,"boundingBox":{"x":0,"y":0,"width":1,"height":1}})",
         "$.corners is missing"},
        {R"({"symbology":"qr","payload":7,)" + rest + "}", "$.payload must be a string"},
        {R"({"symbology":"qr","payloadData":"AP8",)" + rest + "}",
         "$.payloadData is not Base64 text"},
        {R"({"symbology":"qr","payloadData":"A*==",)" + rest + "}",
         "$.payloadData is not Base64 text"},
        {R"({"symbology":"qr","payloadData":[1,2],)" + rest + "}",
         "$.payloadData must be a string"},
        {R"({"symbology":"qr","confidence":1,"boundingBox":{"x":0,"y":0,"width":1,"height":1},)"
         R"("corners":[{"x":1}]})",
         "$.corners[0].y is missing"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        test::expectVornError([&] { decodeJSONText<DetectedBarcode>(json); },
                              VornError::Code::invalidArgument, message);
    }
}

// The order of the corners counts.
struct DetectedBarcodeSamples {
    using Value = DetectedBarcode;
    static std::vector<DetectedBarcode> distinct() {
        auto turned = sample();
        std::rotate(turned.corners.begin(), turned.corners.begin() + 1, turned.corners.end());
        return {sample(), turned};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(DetectedBarcode, ValueSemanticsTest, DetectedBarcodeSamples);

TEST(Base64Test, EncodesAndDecodesTheStandardAlphabetStrictly) {
    const std::pair<std::string, std::string> pairs[] = {
        {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="},
    };
    for (const auto& [plain, encoded] : pairs) {
        const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(Base64::encode(bytes), encoded);
        EXPECT_EQ(Base64::decode(encoded), bytes);
    }
    // Wrong length, foreign characters, padding in the middle, URL-safe alphabet, and bits
    // left set under the padding (a second spelling of "f").
    for (const char* bad : {"Zg=", "Zm9v!A==", "Zg==Zg==", "-_8=", "Zh==", "Zm9=", "===="})
        EXPECT_FALSE(Base64::decode(bad).has_value()) << bad;
}

} // namespace
} // namespace vorn
