#include "VornAnnotate/Annotator.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/Image/ImageCodec.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Document/DocumentMigrator.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace vorn {
namespace {

using test::expectVornError;

// Reads back fixed lines, so anchors resolve the same on every run and thread.
class FixedLinesRecognizer final : public TextRecognizing {
public:
    explicit FixedLinesRecognizer(std::vector<RecognizedText> lines) : m_lines(std::move(lines)) {}
    asio::awaitable<std::vector<RecognizedText>> recognize(platform::Image,
                                                           TextRecognitionOptions) const override {
        co_return m_lines;
    }

private:
    std::vector<RecognizedText> m_lines;
};

// Lifts a fixed square in the middle of the image.
class SquareRemover final : public BackgroundRemover {
public:
    asio::awaitable<Outcome> remove(platform::Image image, SubjectRequest, std::optional<PixelRect>,
                                    std::optional<std::vector<int>>) const override {
        Outcome outcome;
        outcome.width = image.width();
        outcome.height = image.height();
        std::vector<std::uint8_t> mask(static_cast<std::size_t>(image.width() * image.height()));
        for (int y = image.height() / 4; y < 3 * image.height() / 4; ++y)
            for (int x = image.width() / 4; x < 3 * image.width() / 4; ++x)
                mask[static_cast<std::size_t>(y * image.width() + x)] = 255;
        outcome.mask = std::move(mask);
        outcome.bounds = PixelRect{image.width() / 4.0, image.height() / 4.0, image.width() / 2.0,
                                   image.height() / 2.0};
        co_return outcome;
    }
};

platform::Image testImage(int width, int height) {
    platform::Image image(width, height, platform::PixelFormat::argb32Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            platform::setPixel(
                image, x, y,
                {static_cast<std::uint8_t>(x % 256), static_cast<std::uint8_t>(y % 256), 200, 255});
    return image;
}

RecognizedText line(std::string text, PixelRect box) {
    return {.string = std::move(text), .confidence = 0.99, .boundingBox = box, .words = {}};
}

Annotator annotator(std::shared_ptr<const BackgroundRemover> remover =
                        std::make_shared<UnavailableBackgroundRemover>()) {
    auto recognizer = std::make_shared<FixedLinesRecognizer>(std::vector<RecognizedText>{
        line("Account number 1234", {20, 20, 160, 18}), line("Save changes", {20, 120, 100, 16})});
    return Annotator(recognizer, nullptr, StyleLibrary::builtIn(), std::nullopt, nullptr,
                     std::move(remover));
}

AnnotationOutput run(const Annotator& engine, AnnotationInput input, std::string_view spec,
                     AnnotationOptions options = {}) {
    return platform::blockingWait(
        platform::WorkPool::shared().executor(),
        engine.annotate(std::move(input), Annotator::decodeSpec(spec), std::move(options)));
}

class TemporaryFolder {
public:
    TemporaryFolder()
        : m_path(std::filesystem::temp_directory_path() /
                 ("annotate-tests-" + std::to_string(::getpid()) + "-" +
                  std::to_string(counter()++))) {
        std::filesystem::create_directories(m_path);
    }
    ~TemporaryFolder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }

private:
    static int& counter() {
        static int value = 0;
        return value;
    }
    std::filesystem::path m_path;
};

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

constexpr std::string_view severalKinds = R"([
    {"type": "arrow", "id": "a", "from": [10, 150], "to": [120, 60]},
    {"type": "rectangle", "id": "box", "rect": {"ocr": "Save changes"}},
    {"type": "text", "id": "t", "at": [200, 100], "text": "Look here"},
    {"type": "blur", "id": "b", "rect": [200, 20, 60, 30]},
    {"type": "step", "id": "s", "at": [300, 150]}
])";

TEST(AnnotatorPipelineTest, AnnotatesAPNGFileWithSeveralKindsAndAnOCRAnchor) {
    TemporaryFolder folder;
    const auto path = folder.path() / "shot.png";
    writeFile(path, ImageCodec::encode(testImage(400, 200), ImageEncodeOptions::png(1)));
    const auto output = run(annotator(), AnnotationInput::load(path, false), severalKinds);

    EXPECT_EQ(output.pixelSize(), (PixelSize{400, 200}));
    ASSERT_EQ(output.items.size(), 5U);
    for (const auto& item : output.items) EXPECT_EQ(item.status, "drawn") << item.id;
    EXPECT_TRUE(output.unresolved.empty());
    ASSERT_TRUE(output.lines.has_value());
    EXPECT_EQ(output.lines->size(), 2U);
    const auto delivered = ImageCodec::decode(output.encoded, true);
    EXPECT_EQ(delivered.width(), 400);
    // The file's path names the source of the delivered pixels.
    ASSERT_TRUE(output.metadata.source.has_value());
    EXPECT_EQ(output.metadata.source->path, path.string());

    const auto packagePath = folder.path() / "shot.kivvo";
    output.package.write(packagePath);
    const auto back = VornPackage::read(packagePath, DocumentMigrator::standard());
    EXPECT_EQ(back.document.items.size(), 5U);
    EXPECT_TRUE(back.ocrJSON.has_value());
    EXPECT_TRUE(back.thumbnailPNG.has_value());
    EXPECT_EQ(back.original.format, VornPackage::OriginalImage::Format::png);
}

TEST(AnnotatorPipelineTest, ReannotatesAPackageKeepingItsItemsAndOCR) {
    TemporaryFolder folder;
    const auto first = run(annotator(), AnnotationInput(testImage(300, 200)), severalKinds);
    const auto packagePath = folder.path() / "first.kivvo";
    first.package.write(packagePath);

    const auto second = run(annotator(), AnnotationInput::load(packagePath, false),
                            R"([{"type": "ellipse", "id": "e", "rect": [10, 10, 40, 40]}])");
    EXPECT_EQ(second.document.items.size(), 6U);
    EXPECT_EQ(second.package.original, first.package.original);
    EXPECT_EQ(second.lines, first.lines);
}

// The JPEG with an EXIF block whose only entry is the orientation.
std::vector<std::uint8_t> withOrientation(std::vector<std::uint8_t> jpeg,
                                          std::uint8_t orientation) {
    const std::vector<std::uint8_t> exif{'E', 'x', 'i', 'f',         0, 0,    'M',  'M', 0, 42, 0,
                                         0,   0,   8,   0,           1, 0x01, 0x12, 0,   3, 0,  0,
                                         0,   1,   0,   orientation, 0, 0,    0,    0,   0, 0};
    const auto length = exif.size() + 2;
    std::vector<std::uint8_t> segment{0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                                      static_cast<std::uint8_t>(length & 0xFF)};
    segment.insert(segment.end(), exif.begin(), exif.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

TEST(AnnotatorPipelineTest, AnnotatesJPEGAndPNGBytesUpright) {
    struct Case {
        const char* path;
        std::vector<std::uint8_t> bytes;
        PixelSize delivered;
    };
    const auto image = testImage(40, 20);
    const Case cases[] = {
        {"/tmp/sideways.jpg",
         withOrientation(ImageCodec::encode(image, ImageEncodeOptions::jpeg(0.9, 1)), 6),
         {20, 40}},
        {"/tmp/plain@2x.png", ImageCodec::encode(image, ImageEncodeOptions::png(1)), {40, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto input = AnnotationInput::load(c.bytes, c.path);
        EXPECT_FALSE(input.animatedFrameCount.has_value());
        const auto output = run(annotator(), std::move(input),
                                R"([{"type": "rectangle", "rect": [2, 2, 10, 10]}])");
        EXPECT_EQ(output.pixelSize(), c.delivered);
        EXPECT_EQ(ImageCodec::decode(output.package.original.data, true).width(),
                  c.delivered.width);
    }
}

TEST(AnnotatorPipelineTest, RefusesAnAnimatedInputBeforeAnythingElse) {
    AnnotationInput input(testImage(50, 50));
    input.sourcePath = "/tmp/spinner.gif";
    input.animatedFrameCount = 12;
    AnnotationOptions options;
    options.maxDimension = 4;
    expectVornError([&] { run(annotator(), input, R"({"units": "screen"})", options); },
                    VornError::Code::unsupported,
                    ::testing::StartsWith("spinner.gif is animated (12 frames)"));
}

TEST(AnnotatorPipelineTest, RefusesMaxDimensionBelowSixteen) {
    AnnotationOptions options;
    options.maxDimension = 15;
    expectVornError([&] { run(annotator(), AnnotationInput(testImage(64, 32)), "[]", options); },
                    VornError::Code::invalidArgument, "maxDimension must be at least 16");
    options.maxDimension = 16;
    const auto output = run(annotator(), AnnotationInput(testImage(64, 32)), "[]", options);
    EXPECT_EQ(output.pixelSize(), (PixelSize{16, 8}));
    EXPECT_DOUBLE_EQ(output.deliveryFactorX, 0.25);
    EXPECT_EQ(output.render.image.width(), 64);
}

constexpr std::string_view hiddenRedaction =
    R"([{"type": "redact", "id": "r", "rect": {"ocr": "Password"}}])";

TEST(AnnotatorPipelineTest, FailsOnARedactionThatCannotBePlaced) {
    expectVornError(
        [&] { run(annotator(), AnnotationInput(testImage(200, 200)), hiddenRedaction); },
        VornError::Code::anchorNotResolved,
        ::testing::StartsWith("1 redact item(s) could not be placed, so what they "
                              "should hide would be visible: r.rect: ocr exact "
                              "\"Password\" (occurrence 0)."));
}

TEST(AnnotatorPipelineTest, ReportsAnUnplacedRedactionAsSkippedWhenAllowed) {
    AnnotationOptions options;
    options.allowUnappliedRedactions = true;
    const auto output =
        run(annotator(), AnnotationInput(testImage(200, 200)), hiddenRedaction, options);
    ASSERT_EQ(output.items.size(), 1U);
    EXPECT_EQ(output.items[0].status, "skipped");
    ASSERT_EQ(output.unresolved.size(), 1U);
    EXPECT_EQ(output.unresolved[0].itemID, "r");
    EXPECT_EQ(output.unresolved[0].field, "rect");
    EXPECT_EQ(output.unresolvedItemIDs(), std::vector<std::string>{"r"});
}

TEST(AnnotatorPipelineTest, StoresTheLiftedSubjectMaskAsAnAsset) {
    const auto output = run(annotator(std::make_shared<SquareRemover>()),
                            AnnotationInput(testImage(120, 80)), R"({"subject": true})");
    EXPECT_TRUE(output.package.assets.contains("subject-mask.png"));
    ASSERT_TRUE(output.document.canvas.subject.has_value());
    EXPECT_EQ(output.document.canvas.subject->mask, "assets/subject-mask.png");
    EXPECT_TRUE(output.subject.has_value());
}

TEST(AnnotatorPipelineTest, WarnsWhenNoSubjectCanBeLifted) {
    const auto output =
        run(annotator(), AnnotationInput(testImage(120, 80)), R"({"subject": true})");
    ASSERT_EQ(output.warnings.size(), 1U);
    EXPECT_EQ(output.warnings[0].code, "subject_not_found");
    EXPECT_FALSE(output.subject.has_value());
}

TEST(AnnotatorPipelineTest, EightCallsAtOnceGiveTheSameBytesAsOne) {
    const auto engine = annotator();
    const auto input = AnnotationInput(testImage(320, 200));
    const auto alone = run(engine, input, severalKinds);
    std::vector<std::future<std::vector<std::uint8_t>>> calls;
    for (int index = 0; index < 8; ++index)
        calls.push_back(std::async(std::launch::async,
                                   [&] { return run(engine, input, severalKinds).encoded; }));
    for (auto& call : calls) EXPECT_EQ(call.get(), alone.encoded);
}

} // namespace
} // namespace vorn
