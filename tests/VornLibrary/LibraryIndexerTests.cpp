#include "VornLibrary/LibraryIndexer.hpp"

#include "LibraryIndexerFixture.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace vorn {
namespace {

class LibraryIndexerTest : public test::LibraryIndexerFixture {
protected:
    std::filesystem::path writePNG(const std::filesystem::path& path, int width) {
        std::filesystem::create_directories(path.parent_path());
        const auto bytes = ImageCodec::encode(blankImage(width), ImageEncodeOptions::png(1));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
};

class FakeRenderer final : public LibraryDocumentRendering {
public:
    platform::Image renderDocument(const std::filesystem::path&) const override {
        return platform::Image(33, 5, platform::PixelFormat::argb32Premultiplied);
    }
};

TEST_F(LibraryIndexerTest, StoresAPackageASavedFileOrTheEncodedImage) {
    auto& indexer = makeIndexer();
    const auto package = folder.path() / "Shot.kivvo";
    writePNG(package / "original.png", 12);
    const auto saved = writePNG(folder.path() / "saved.png", 13);
    const auto missing = folder.path() / "missing.png";
    struct Case {
        std::string name;
        std::optional<std::filesystem::path> packageURL;
        std::optional<std::filesystem::path> savedFileURL;
        LibraryItemKind kind;
        std::string extension;
    };
    const Case cases[] = {
        {"package", package, saved, LibraryItemKind::document, ".kivvo"},
        {"saved file", folder.path() / "gone.kivvo", saved, LibraryItemKind::screenshot, ".png"},
        {"nothing on disk", std::nullopt, missing, LibraryItemKind::screenshot, ".png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shot = capture(10);
        shot.packageURL = c.packageURL;
        shot.savedFileURL = c.savedFileURL;
        shot.tags = {"Work"};
        const auto item = wait(indexer.index(shot));
        EXPECT_EQ(item.kind, c.kind);
        EXPECT_EQ(item.fileURL.extension(), c.extension);
        EXPECT_EQ(item.originalPath,
                  c.savedFileURL ? std::optional(c.savedFileURL->string()) : std::nullopt);
        EXPECT_EQ(item.pixelSize, (PixelSize{10, 8}));
        EXPECT_EQ(item.tags, std::vector<std::string>{"Work"});
        EXPECT_EQ(item.ocrState, LibraryOCRState::pending);
    }
    EXPECT_TRUE(std::filesystem::exists(saved)); // copied, never moved
}

TEST_F(LibraryIndexerTest, EncodesInItsFormatAndRefusesATakenID) {
    auto& indexer = makeIndexer(nullptr, ImageFormat::jpeg);
    auto shot = capture(10);
    shot.id = "0A1B2C3D-0000-4000-8000-000000000001";
    const auto item = wait(indexer.index(shot));
    EXPECT_EQ(item.id, *shot.id);
    EXPECT_EQ(item.fileURL.extension(), ".jpg");
    test::expectVornError([&] { wait(indexer.index(shot)); }, VornError::Code::invalidArgument);
    wait(indexer.waitForPendingOCR());
    EXPECT_EQ(recognizer->calls().size(), 1u);
}

TEST_F(LibraryIndexerTest, TellsTheKindFromTheExtensionAlone) {
    const std::pair<std::string, LibraryItemKind> cases[] = {
        {"PNG", LibraryItemKind::screenshot}, {"MOV", LibraryItemKind::recording},
        {"m4v", LibraryItemKind::recording},  {"mp4", LibraryItemKind::recording},
        {"GIF", LibraryItemKind::gif},        {"kivvo", LibraryItemKind::document},
        {"Vorn", LibraryItemKind::document},  {"txt", LibraryItemKind::screenshot},
        {"", LibraryItemKind::screenshot},
    };
    for (const auto& [extension, kind] : cases) EXPECT_EQ(LibraryIndexer::kind(extension), kind);
}

TEST_F(LibraryIndexerTest, ReadsThePixelsOfEachKindOfFile) {
    const auto package = folder.path() / "Doc.kivvo";
    writePNG(package / "original.png", 21);
    const auto file = writePNG(folder.path() / "a.png", 22);
    const FakeRenderer renderer;
    EXPECT_EQ(LibraryIndexer::previewImage(file, LibraryItemKind::screenshot).width(), 22);
    EXPECT_EQ(LibraryIndexer::previewImage(package, LibraryItemKind::document).width(), 21);
    EXPECT_EQ(LibraryIndexer::stillImage(package, LibraryItemKind::document, &renderer).width(),
              33);
    EXPECT_EQ(LibraryIndexer::stillImage(file, LibraryItemKind::screenshot, nullptr).width(), 22);
    test::expectVornError(
        [&] { LibraryIndexer::stillImage(package, LibraryItemKind::document, nullptr); },
        VornError::Code::unsupported, "Documents can't be rendered here");
    test::expectVornError([&] { LibraryIndexer::previewImage(file, LibraryItemKind::recording); },
                          VornError::Code::unsupported, "Recordings have no still image to read");
    test::expectVornError(
        [&] {
            LibraryIndexer::previewImage(folder.path() / "Empty.kivvo", LibraryItemKind::document);
        },
        VornError::Code::invalidArgument, "The .kivvo package has no original image");
}

TEST_F(LibraryIndexerTest, RecognisesADocumentThroughTheRenderer) {
    recognizer->texts = {{33, "rendered markup"}};
    auto& indexer = makeIndexer(std::make_shared<FakeRenderer>());
    const auto package = folder.path() / "Doc.kivvo";
    writePNG(package / "original.png", 21);
    auto shot = capture(10);
    shot.packageURL = package;
    const auto item = wait(indexer.index(shot));
    wait(indexer.waitForPendingOCR());
    EXPECT_EQ(wait(library->get(item.id))->ocrText, "rendered markup");
}

} // namespace
} // namespace vorn
