#include "VornVision/Barcodes/BarcodeDetector.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"
#include "VornVision/Barcodes/BarcodeTestImages.hpp"

#include <gtest/gtest.h>

#include <random>

namespace vorn {
namespace {

using namespace std::chrono_literals;
using testing::DrawnCode;
using ZXing::BarcodeFormat;

std::vector<DetectedBarcode> detect(const BarcodeDetecting& detector,
                                    const platform::Image& image) {
    // The detector's engine runs on the shared pool, which completes the call by posting to the
    // caller's executor: that executor must outlive the post, so it is the shared pool too.
    return platform::blockingWait(platform::WorkPool::shared().executor(), detector.detect(image));
}

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

struct Expected {
    std::string symbology;
    std::string payload;
    std::vector<PixelPoint> corners;
};

void expectBarcodes(const std::vector<DetectedBarcode>& found,
                    const std::vector<Expected>& expected) {
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(expected[i].payload);
        EXPECT_EQ(found[i].symbology, expected[i].symbology);
        EXPECT_EQ(found[i].payload, expected[i].payload);
        EXPECT_EQ(found[i].payloadData, bytesOf(expected[i].payload));
        EXPECT_EQ(found[i].confidence, 1.0);
        EXPECT_EQ(found[i].corners, expected[i].corners);
    }
}

TEST(BarcodeDetectorTest, ReadsEveryCodeWithItsPayloadSymbologyAndCornersInReadingOrder) {
    auto canvas = testing::whiteCanvas(800, 600);
    const DrawnCode codes[] = {
        {BarcodeFormat::DataMatrix, "Data Matrix payload", 5, 400, 260},
        {BarcodeFormat::EAN13, "4006381333931", 3, 40, 260, 60},
        {BarcodeFormat::Code128, "CODE-128 text", 2, 200, 40, 50},
        {BarcodeFormat::QRCode, "https://example.org/q", 4, 40, 30},
    };
    for (const auto& code : codes) testing::draw(canvas, code);

    const auto found = detect(BarcodeDetector({}, 60s), canvas);
    // Top to bottom; the EAN-13 and the Data Matrix share their top edge, so left to right.
    expectBarcodes(
        found,
        {
            {"qr", "https://example.org/q", {{40, 30}, {140, 30}, {140, 130}, {40, 130}}},
            {"code128", "CODE-128 text", {{200, 40}, {556, 40}, {556, 90}, {200, 90}}},
            {"ean13", "4006381333931", {{40, 260}, {325, 260}, {325, 320}, {40, 320}}},
            {"dataMatrix", "Data Matrix payload", {{400, 260}, {530, 260}, {530, 320}, {400, 320}}},
        });
    ASSERT_EQ(found.size(), 4U);
    EXPECT_EQ(found[0].boundingBox, (PixelRect{40, 30, 100, 100}));
    EXPECT_EQ(found[1].boundingBox, (PixelRect{200, 40, 356, 50}));
}

TEST(BarcodeDetectorTest, CornersFollowTheCodeWhenItIsTurned) {
    auto canvas = testing::whiteCanvas(400, 500);
    // Each turned a quarter turn clockwise: the code's top-left corner sits at the top right.
    testing::draw(canvas, {BarcodeFormat::QRCode, "turned", 4, 20, 20, 0, true});
    testing::draw(canvas, {BarcodeFormat::Code128, "TURNED-128", 2, 200, 40, 50, true});
    const auto [qrSide, unused] = testing::codeSize({BarcodeFormat::QRCode, "turned", 4});
    const auto [codeLength, barHeight] =
        testing::codeSize({BarcodeFormat::Code128, "TURNED-128", 2, 0, 0, 50});
    const double q = qrSide;
    const double length = codeLength;
    expectBarcodes(detect(BarcodeDetector({}, 60s), canvas),
                   {
                       {"qr", "turned", {{20 + q, 20}, {20 + q, 20 + q}, {20, 20 + q}, {20, 20}}},
                       {"code128",
                        "TURNED-128",
                        {{250, 40}, {250, 40 + length}, {200, 40 + length}, {200, 40}}},
                   });
}

TEST(BarcodeDetectorTest, TransparentPixelsReadAsWhitePaper) {
    // Black modules on a fully transparent canvas, in each pixel layout that can carry a code.
    for (const auto format :
         {platform::PixelFormat::argb32Premultiplied, platform::PixelFormat::rgba64Premultiplied}) {
        platform::Image canvas(200, 200, format);
        testing::draw(canvas, {BarcodeFormat::QRCode, "on glass", 5, 30, 30});
        const auto found = detect(BarcodeDetector({}, 60s), canvas);
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(found[0].payload, "on glass");
    }
    // A grey-level image: 255 is white.
    platform::Image grey(200, 200, platform::PixelFormat::a8);
    std::fill(grey.mutablePixels(), grey.mutablePixels() + grey.byteCount(), std::uint8_t{255});
    const auto modules = testing::modulesOf({BarcodeFormat::QRCode, "grey"});
    for (int y = 0; y < modules.height() * 4; ++y)
        for (int x = 0; x < modules.width() * 4; ++x)
            if (modules.get(x / 4, y / 4)) grey.mutableRow(30 + y)[30 + x] = 0;
    const auto found = detect(BarcodeDetector({}, 60s), grey);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].payload, "grey");
}

TEST(BarcodeDetectorTest, ChosenSymbologiesLimitTheReadAndIgnoreLetterCase) {
    auto canvas = testing::whiteCanvas(500, 200);
    testing::draw(canvas, {BarcodeFormat::QRCode, "square", 4, 20, 20});
    testing::draw(canvas, {BarcodeFormat::Code128, "LINE", 2, 200, 40, 50});
    const auto onlyQR = detect(BarcodeDetector({"QR"}, 60s), canvas);
    ASSERT_EQ(onlyQR.size(), 1U);
    EXPECT_EQ(onlyQR[0].symbology, "qr");
    const auto both = detect(BarcodeDetector({"Code128", "datamatrix", "qr", "qr"}, 60s), canvas);
    EXPECT_EQ(both.size(), 2U);
}

TEST(BarcodeDetectorTest, AnUnknownSymbologyFailsTheWholeCallNamingItAsWritten) {
    auto canvas = testing::whiteCanvas(200, 200);
    testing::draw(canvas, {BarcodeFormat::QRCode, "never read", 4, 20, 20});
    test::expectVornError(
        [&] {
            detect(BarcodeDetector({"qr", "Aztek Code"}, 60s), canvas);
        },
        VornError::Code::invalidArgument, "Unknown barcode symbology: Aztek Code");
}

TEST(BarcodeDetectorTest, ImagesWithoutCodesGiveAnEmptyList) {
    std::mt19937 random(7);
    platform::Image noise(300, 300, platform::PixelFormat::argb32Premultiplied);
    auto* bytes = noise.mutablePixels();
    for (std::size_t i = 0; i < noise.byteCount(); ++i)
        bytes[i] = static_cast<std::uint8_t>(random());
    // Noise with alpha below the colour is not even valid premultiplied data: still no failure.
    const platform::Image images[] = {
        platform::Image(),
        platform::Image(1, 1, platform::PixelFormat::argb32Premultiplied),
        testing::whiteCanvas(640, 480),
        noise,
    };
    for (const auto& image : images) {
        SCOPED_TRACE(::testing::Message() << image.width() << "x" << image.height());
        EXPECT_TRUE(detect(BarcodeDetector({}, 60s), image).empty());
    }
}

TEST(BarcodeDetectorTest, LimitedReplacesTheTimeOutAndKeepsTheSymbologies) {
    const auto detector = std::make_shared<BarcodeDetector>(std::vector<std::string>{"qr"}, 60s);
    for (const auto timeout : {VisionCall::Duration(10s), VisionCall::Duration(120s)}) {
        const auto limited =
            std::dynamic_pointer_cast<const BarcodeDetector>(detector->limited(timeout));
        ASSERT_NE(limited, nullptr);
        EXPECT_EQ(limited->timeout, timeout);
        EXPECT_EQ(limited->symbologies, std::vector<std::string>{"qr"});
    }
    EXPECT_EQ(detector->timeout, VisionCall::Duration(60s));
}

TEST(BarcodeDetectorTest, ADetectorWithoutATimeOutOfItsOwnLimitsToItself) {
    class FixedDetector final : public BarcodeDetecting {
    public:
        asio::awaitable<std::vector<DetectedBarcode>> detect(platform::Image) const override {
            co_return std::vector<DetectedBarcode>{};
        }
    };
    const auto detector = std::make_shared<FixedDetector>();
    EXPECT_EQ(detector->limited(1s), detector);
}

TEST(BarcodeDetectorTest, SupportsTheCommonSymbologies) {
    const auto names = BarcodeDetector::supportedSymbologies();
    for (const auto* name : {"qr", "code128", "ean13", "dataMatrix", "pdf417", "aztec"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

} // namespace
} // namespace vorn
