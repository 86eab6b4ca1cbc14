#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/Image/ImageCodec.hpp"
#include "VornDocument/Document/DocumentMigrator.hpp"
#include "VornDocument/Document/VornPackage.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace vorn {
namespace {

using test::LibraryStoreFixture;
namespace fs = std::filesystem;

// A real PNG, so that the copy can decode the source's thumbnail.
LibraryThumbnailer::Thumbnail pngThumbnail(const platform::Image& image) {
    return {ImageCodec::encode(image, ImageEncodeOptions::png(1)), ImageFormat::png};
}

platform::Image anImage() { return {4, 4, platform::PixelFormat::argb32Premultiplied}; }

// A package folder whose document carries the given artifact id.
fs::path writePackage(const fs::path& folder, const std::string& artifactID) {
    VornPackage package{
        .document = Document(DocumentCanvas{.width = 40, .height = 30}),
        .original = {.data = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 'x'}},
    };
    package.document.metadata.artifactID = artifactID;
    fs::create_directories(folder.parent_path());
    package.write(folder);
    return folder;
}

std::optional<std::string> artifactIDAt(const fs::path& package) {
    return VornPackage::read(package, DocumentMigrator::standard()).document.metadata.artifactID;
}

class CaptureLibraryDuplicatingTest : public LibraryStoreFixture {
protected:
    fs::path stagingRoot() const { return folder.path() / "staging"; }

    // What lies under the staging root, which a finished duplicate leaves empty.
    std::vector<std::string> staged() const {
        std::vector<std::string> names;
        if (!fs::exists(stagingRoot())) return names;
        for (const auto& entry : fs::directory_iterator(stagingRoot()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::int64_t itemCount() { return *fetch<std::int64_t>("SELECT count(*) FROM item"); }
};

TEST_F(CaptureLibraryDuplicatingTest, CopiesAFavouriteOutsideItsCollectionsAsDerivedFromIt) {
    auto& opened = open(pngThumbnail);
    const std::string first = "11111111-1111-4111-8111-111111111111";
    const std::string second = "22222222-2222-4222-8222-222222222222";
    for (const auto& collection : {first, second})
        sql("INSERT INTO collection (id, name, created_at, updated_at, revision, created_by) "
            "VALUES ('" +
            collection + "', 'C', 0, 0, 1, 1)");
    auto import = screenshot();
    import.thumbnailSource = anImage();
    import.isFavorite = true;
    import.collectionIDs = {first, second};
    import.tags = {"Work", "Plans"};
    import.note = "the plan";
    import.appName = "Editor";
    import.windowTitle = "Plan.txt";
    import.pixelSize = PixelSize{.width = 4, .height = 4};
    const auto source = wait(opened.add(import));
    auto changes = opened.changes();

    const auto newID = SecureRandom::uuid();
    const auto agent = LibraryActor::makeAgent("agent-2", "Copier");
    const auto started = std::chrono::system_clock::now();
    const auto copy = wait(opened.duplicate(source.id, test::lower(newID), agent, stagingRoot()));

    EXPECT_EQ(copy.id, newID);
    EXPECT_EQ(copy.origin, ArtifactOrigin::derived);
    EXPECT_EQ(copy.derivedFrom, source.id);
    EXPECT_EQ(copy.createdBy, agent);
    EXPECT_GE(copy.createdAt, started - std::chrono::seconds(1));
    EXPECT_FALSE(copy.isFavorite);
    EXPECT_TRUE(copy.collectionIDs.empty());
    EXPECT_EQ(copy.tags, source.tags);
    EXPECT_EQ(copy.note, source.note);
    EXPECT_EQ(copy.appName, source.appName);
    EXPECT_EQ(copy.windowTitle, source.windowTitle);
    EXPECT_EQ(copy.pixelSize, source.pixelSize);
    EXPECT_EQ(copy.ocrState, LibraryOCRState::pending);
    EXPECT_EQ(copy.revision, 1);
    EXPECT_NE(copy.fileURL, source.fileURL);
    EXPECT_EQ(test::contents(copy.fileURL), "png");
    ASSERT_TRUE(copy.thumbnailURL);
    EXPECT_NE(copy.thumbnailURL, source.thumbnailURL);
    EXPECT_TRUE(fs::exists(*copy.thumbnailURL));
    EXPECT_EQ(wait(opened.get(source.id)), source);
    EXPECT_EQ(wait(changes.next()), LibraryChange::added({copy.id}));
}

TEST_F(CaptureLibraryDuplicatingTest, RestampsADocumentPackageAndLeavesNoStagingFolder) {
    auto& opened = open();
    const auto sourceArtifact = SecureRandom::uuid();
    auto import = screenshot();
    import.kind = LibraryItemKind::document;
    import.content =
        LibraryImport::Copy{writePackage(folder.path() / "outside/doc.kivvo", sourceArtifact)};
    const auto source = wait(opened.add(import));

    const auto newID = SecureRandom::uuid();
    const auto copy = wait(opened.duplicate(source.id, newID, {}, stagingRoot()));
    EXPECT_EQ(copy.kind, LibraryItemKind::document);
    EXPECT_EQ(copy.fileURL.extension(), ".kivvo");
    EXPECT_EQ(artifactIDAt(copy.fileURL), newID);
    EXPECT_EQ(artifactIDAt(source.fileURL), sourceArtifact);
    EXPECT_EQ(staged(), std::vector<std::string>{});
}

TEST_F(CaptureLibraryDuplicatingTest, CopiesAnUnreadablePackageUnchanged) {
    auto& opened = open();
    const auto package = folder.write("outside/broken.kivvo/document.json", "not json");
    auto import = screenshot();
    import.kind = LibraryItemKind::document;
    import.content = LibraryImport::Copy{package.parent_path()};
    const auto source = wait(opened.add(import));

    EXPECT_EQ(CaptureLibrary::restampedPackage(source.fileURL, SecureRandom::uuid(), stagingRoot()),
              std::nullopt);
    const auto copy = wait(opened.duplicate(source.id, SecureRandom::uuid(), {}, stagingRoot()));
    EXPECT_EQ(test::contents(copy.fileURL / "document.json"), "not json");
    EXPECT_EQ(staged(), std::vector<std::string>{});
}

TEST_F(CaptureLibraryDuplicatingTest, CarriesTheRecognitionStateOver) {
    auto& opened = open();
    struct Case {
        LibraryOCRState state;
        std::optional<std::string> text;
        std::optional<std::string> copiedText;
        bool announcedAgain;
    };
    const Case cases[] = {
        {LibraryOCRState::done, std::nullopt, "", false},
        {LibraryOCRState::done, "words", "words", false},
        {LibraryOCRState::pending, std::nullopt, std::nullopt, false},
        {LibraryOCRState::skipped, std::nullopt, std::nullopt, true},
        {LibraryOCRState::failed, std::nullopt, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.state)));
        const auto source = wait(opened.add(screenshot()));
        RecognizedText line;
        line.string = "words";
        const std::optional<std::vector<RecognizedText>> lines =
            c.state == LibraryOCRState::done ? std::optional(std::vector{line}) : std::nullopt;
        wait(opened.setOCR(c.text, lines, c.state, source.id));
        auto changes = opened.changes();
        const auto copy = wait(opened.duplicate(source.id, SecureRandom::uuid(), {}));
        EXPECT_EQ(copy.ocrState, c.state);
        EXPECT_EQ(copy.ocrText, c.copiedText);
        EXPECT_EQ(wait(opened.ocrLines(copy.id)), lines);
        EXPECT_EQ(wait(changes.next()), LibraryChange::added({copy.id}));
        if (c.announcedAgain) {
            EXPECT_EQ(wait(changes.next()), LibraryChange::updated({copy.id}));
        }
    }
}

TEST_F(CaptureLibraryDuplicatingTest, FailuresLeaveNothingBehind) {
    auto& opened = open();
    auto import = screenshot();
    import.kind = LibraryItemKind::document;
    import.content = LibraryImport::Copy{writePackage(folder.path() / "outside/doc.kivvo", "A")};
    const auto document = wait(opened.add(import));
    const auto other = wait(opened.add(screenshot()));
    const auto unknown = std::string("00000000-0000-4000-8000-0000000000BB");
    const auto files = filesBelow();
    struct Case {
        std::string source;
        std::string newID;
        VornError::Code code;
        std::string message;
    };
    const Case cases[] = {
        {unknown, SecureRandom::uuid(), VornError::Code::notFound,
         "No library item with id " + unknown},
        {document.id, other.id, VornError::Code::invalidArgument,
         "A library item with id " + other.id + " already exists"},
        {other.id, document.id, VornError::Code::invalidArgument,
         "A library item with id " + document.id + " already exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::expectVornError([&] { wait(opened.duplicate(c.source, c.newID, {}, stagingRoot())); },
                              c.code, ::testing::Eq(c.message));
        EXPECT_EQ(filesBelow(), files);
        EXPECT_EQ(itemCount(), 2);
        EXPECT_EQ(staged(), std::vector<std::string>{});
    }
}

} // namespace
} // namespace vorn
