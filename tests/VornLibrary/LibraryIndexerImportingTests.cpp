#include "VornLibrary/LibraryIndexer.hpp"

#include "LibraryIndexerFixture.hpp"
#include "Platform/Folders/FileCalls.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornDocument/Document/DocumentMigrator.hpp"
#include "VornDocument/Document/VornPackage.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace vorn {
namespace {

namespace fs = std::filesystem;

LibraryThumbnailer::Thumbnail fullSizeThumbnail(const platform::Image& image) {
    return {ImageCodec::encode(image, ImageEncodeOptions::png(1)), ImageFormat::png};
}

class LibraryIndexerImportingTest : public test::LibraryIndexerFixture {
protected:
    LibraryIndexerImportingTest() {
        open(fullSizeThumbnail);
        makeIndexer();
    }

    fs::path write(const fs::path& relative, const std::vector<std::uint8_t>& bytes) {
        const auto path = folder.path() / "outside" / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    fs::path writeImage(const fs::path& relative, int width, ImageFormat format) {
        return write(relative, ImageCodec::encode(blankImage(width),
                                                  {format, 0.9, 1, ImageMetadataPolicy::strip}));
    }
    fs::path writePackage(const fs::path& relative, std::optional<std::string> artifactID) {
        VornPackage package{
            .document = Document(DocumentCanvas{.width = 40, .height = 30}),
            .original = {.data =
                             ImageCodec::encode(blankImage(40, 30), ImageEncodeOptions::png(1))},
        };
        package.document.metadata.artifactID = std::move(artifactID);
        const auto path = folder.path() / "outside" / relative;
        fs::create_directories(path.parent_path());
        package.write(path);
        return path;
    }
    // The width of the image the item's thumbnail was made from; 0 without a thumbnail.
    static int thumbnailWidth(const LibraryItem& item) {
        if (!item.thumbnailURL) return 0;
        return ImageCodec::decode(*item.thumbnailURL, true).width();
    }
    LibraryItem stored(const LibraryItem& item) {
        wait(indexer->waitForPendingOCR());
        return *wait(library->get(item.id));
    }
};

TEST_F(LibraryIndexerImportingTest, ImportsEachKindOfFileAsACopy) {
    const auto png = writeImage("shot.PNG", 12, ImageFormat::png);
    // A one-pixel GIF, written out by hand: this machine's codecs read GIFs but do not write them.
    const auto gif =
        write("loop.gif", {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                           0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04,
                           0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                           0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});
    const auto video = write("clip.mov", {0, 0, 0, 24, 'f', 't', 'y', 'p'});
    const auto package = writePackage("Doc.kivvo", std::nullopt);
    struct Case {
        fs::path file;
        LibraryItemKind kind;
        int thumbnail; // width of the thumbnail's source
        std::optional<PixelSize> pixelSize;
        LibraryOCRState state;
        ArtifactOrigin origin;
    };
    const Case cases[] = {
        {png, LibraryItemKind::screenshot, 12, PixelSize{12, 8}, LibraryOCRState::done,
         ArtifactOrigin::humanCapture},
        {gif, LibraryItemKind::gif, 1, PixelSize{1, 1}, LibraryOCRState::done,
         ArtifactOrigin::humanCapture},
        {video, LibraryItemKind::recording, 7, std::nullopt, LibraryOCRState::skipped,
         ArtifactOrigin::humanCapture},
        // No renderer: no still image, so no thumbnail and nothing to recognise.
        {package, LibraryItemKind::document, 0, std::nullopt, LibraryOCRState::skipped,
         ArtifactOrigin::derived},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const auto before =
            test::contents(c.file.extension() == ".kivvo" ? c.file / "document.json" : c.file);
        const auto item =
            wait(indexer->importFile(c.file, std::nullopt, {"Imported"}, blankImage(7)));
        EXPECT_EQ(item.kind, c.kind);
        EXPECT_EQ(thumbnailWidth(item), c.thumbnail);
        EXPECT_EQ(item.pixelSize, c.pixelSize);
        EXPECT_EQ(item.originalPath, c.file.string());
        EXPECT_EQ(item.tags, std::vector<std::string>{"Imported"});
        EXPECT_EQ(item.origin, c.origin);
        EXPECT_EQ(item.createdBy, LibraryActor::user());
        EXPECT_EQ(stored(item).ocrState, c.state);
        EXPECT_EQ(
            test::contents(c.file.extension() == ".kivvo" ? c.file / "document.json" : c.file),
            before);
    }
    // Imported twice: two items from one original.
    const auto again = wait(indexer->importFile(png, std::nullopt, {}, std::nullopt));
    EXPECT_EQ(wait(library->itemsWithOriginalPath(png.string())).size(), 2u);
    EXPECT_EQ(thumbnailWidth(again), 12);
}

TEST_F(LibraryIndexerImportingTest, RefusesAnImageFileItCannotReadAndAddsNothing) {
    const std::pair<std::string, std::vector<std::uint8_t>> cases[] = {
        {"corrupt.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3}},
        {"notes.txt", {'h', 'e', 'l', 'l', 'o'}},
        {"no-extension", {'?'}},
        {"empty.jpg", {}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const auto file = write(name, bytes);
        test::expectVornError(
            [&] { wait(indexer->importFile(file, std::nullopt, {}, std::nullopt)); },
            VornError::Code::imageDecodeFailed);
        EXPECT_EQ(test::contents(file), std::string(bytes.begin(), bytes.end()));
    }
    EXPECT_THROW(
        wait(indexer->importFile(folder.path() / "missing.png", std::nullopt, {}, std::nullopt)),
        VornError);
    EXPECT_EQ(wait(library->statistics()).itemCount, 0);
    EXPECT_TRUE(filesBelow().empty());
}

TEST_F(LibraryIndexerImportingTest, DatesAnImportByTheFilesBirthUnlessToldOtherwise) {
    const auto file = writeImage("dated.png", 5, ImageFormat::png);
    const auto given = Date(std::chrono::seconds(1'600'000'000));
    EXPECT_EQ(wait(indexer->importFile(file, given, {}, std::nullopt)).createdAt, given);

    const auto before = std::chrono::system_clock::now();
    const auto item = wait(indexer->importFile(file, std::nullopt, {}, std::nullopt));
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    if (platform::FileCalls::creationTime(file.string(), seconds, nanoseconds) == 0) {
        const auto born = std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds);
        // The store keeps seconds as a double: a microsecond is well within its precision.
        EXPECT_LT(std::chrono::abs(item.createdAt.time_since_epoch() - born),
                  std::chrono::microseconds(1));
    } else {
        // A file system without birth times: the import is dated now.
        EXPECT_GE(item.createdAt, before - std::chrono::milliseconds(1));
    }
}

TEST_F(LibraryIndexerImportingTest, GivesAPackagesArtifactTheNewItemsID) {
    const auto package = writePackage("Named.kivvo", "11111111-1111-4111-8111-111111111111");
    const auto staged = [] {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(CaptureLibrary::defaultStagingRoot()))
            count += entry.path().filename().string().starts_with("VornholdLibraryDuplicate-");
        return count;
    };
    const auto stagedBefore = staged();
    const auto item = wait(indexer->importFile(package, std::nullopt, {}, std::nullopt));
    const auto artifact = [](const fs::path& path) {
        return VornPackage::read(path, DocumentMigrator::standard()).document.metadata.artifactID;
    };
    EXPECT_EQ(artifact(item.fileURL), item.id);
    EXPECT_EQ(artifact(package), "11111111-1111-4111-8111-111111111111");
    EXPECT_EQ(item.originalPath, package.string());
    EXPECT_EQ(staged(), stagedBefore);
}

class LibraryIndexerRecordingTest : public LibraryIndexerImportingTest {
protected:
    LibraryRecording recording(std::vector<platform::Image> keyframes = {}) {
        return {.videoURL = write("clip" + std::to_string(m_clips++) + ".mp4", {1, 2, 3}),
                .keyframes = std::move(keyframes),
                .durationSeconds = 2.5,
                .pixelSize = {640, 480},
                .createdAt = Date(std::chrono::seconds(1'772'700'000))};
    }

private:
    int m_clips = 0;
};

TEST_F(LibraryIndexerRecordingTest, StoresARecordingWithItsFirstKeyFrameAndRecognisesThem) {
    recognizer->texts = {{1, "Slide one"}, {2, "Slide two"}};
    auto withFrames = recording({blankImage(1), blankImage(2), blankImage(2)});
    withFrames.thumbnail = blankImage(9);
    withFrames.kind = LibraryItemKind::screenshot;
    const auto item = wait(indexer->indexRecording(withFrames));
    EXPECT_EQ(item.kind, LibraryItemKind::recording);
    EXPECT_EQ(thumbnailWidth(item), 1);
    EXPECT_EQ(item.durationSeconds, 2.5);
    EXPECT_EQ(item.originalPath, withFrames.videoURL.string());
    EXPECT_EQ(stored(item).ocrText, "Slide one\nSlide two");

    auto moved = recording();
    moved.moveFile = true;
    moved.thumbnail = blankImage(9);
    moved.kind = LibraryItemKind::gif;
    const auto gif = wait(indexer->indexRecording(moved));
    EXPECT_EQ(gif.kind, LibraryItemKind::gif);
    EXPECT_EQ(gif.originalPath, std::nullopt);
    EXPECT_EQ(thumbnailWidth(gif), 9);
    EXPECT_FALSE(fs::exists(moved.videoURL));
    EXPECT_EQ(gif.ocrState, LibraryOCRState::skipped);
    EXPECT_EQ(stored(gif).ocrState, LibraryOCRState::skipped);
    EXPECT_EQ(thumbnailWidth(wait(indexer->indexRecording(recording()))), 0);
}

TEST_F(LibraryIndexerRecordingTest, FindsTheSameRecordingByItsIDOrItsEarlierPath) {
    auto first = recording({blankImage(1)});
    first.id = "22222222-2222-4222-8222-222222222222";
    const auto item = wait(indexer->indexRecording(first));
    EXPECT_EQ(wait(indexer->indexRecording(first)).id, item.id);
    EXPECT_NE(log().find("The recording is already in the library under its id; not adding it "
                         "again"),
              std::string::npos);
    auto otherKind = first;
    otherKind.kind = LibraryItemKind::gif;
    test::expectVornError(
        [&] { wait(indexer->indexRecording(otherKind)); }, VornError::Code::invalidArgument,
        "Library item 22222222-2222-4222-8222-222222222222 already exists with another kind");

    struct Case {
        std::chrono::microseconds apart;
        LibraryItemKind kind;
        bool found;
    };
    const Case cases[] = {
        {std::chrono::microseconds(0), LibraryItemKind::recording, true},
        {std::chrono::microseconds(500), LibraryItemKind::recording, true},
        {std::chrono::microseconds(-500), LibraryItemKind::recording, true},
        {std::chrono::microseconds(1000), LibraryItemKind::recording, false},
        {std::chrono::microseconds(0), LibraryItemKind::gif, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.apart.count());
        auto again = recording();
        again.createdAt = first.createdAt + c.apart;
        again.kind = c.kind;
        again.existingOriginals = {first.videoURL, first.videoURL, folder.path() / "elsewhere"};
        const auto result = wait(indexer->indexRecording(again));
        EXPECT_EQ(result.id == item.id, c.found);
    }
    wait(indexer->waitForPendingOCR());
    EXPECT_EQ(recognizer->calls().size(), 1u);
}

} // namespace
} // namespace vorn
