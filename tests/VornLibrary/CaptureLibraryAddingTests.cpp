#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/Capture/CaptureMetadata.hpp"
#include "VornCore/Image/ImageCodec.hpp"
#include "VornLibrary/ItemRow.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace vorn {
namespace {

using test::LibraryStoreFixture;
namespace fs = std::filesystem;

LibraryThumbnailer::Thumbnail fakeThumbnail(const platform::Image& image) {
    return {{'t', 'h'}, image.width() > 100 ? ImageFormat::png : ImageFormat::jpeg};
}

class CaptureLibraryAddingTest : public LibraryStoreFixture {
protected:
    std::string itemPath(const std::string& id, const std::string& extension = "png") {
        return CaptureLibrary::itemRelativePath(test::lower(id), extension, screenshot().createdAt);
    }
    std::int64_t count(const std::string& table) {
        return *fetch<std::int64_t>("SELECT count(*) FROM " + table);
    }
};

TEST_F(CaptureLibraryAddingTest, StoresTheFileThumbnailAndRowAndAnnouncesThem) {
    auto& opened = open(fakeThumbnail);
    auto changes = opened.changes();
    auto import = screenshot();
    import.id = test::lower(import.id); // either case is taken
    import.thumbnailSource = platform::Image(10, 10, platform::PixelFormat::argb32Premultiplied);
    import.tags = {"Work", " work ", "Home\nOffice"};
    import.note = " a note \r\n";
    import.ocrText = "";
    import.actor = LibraryActor::makeAgent("agent-1", "Helper");
    const auto item = wait(opened.add(import));

    const auto id = test::upper(import.id);
    EXPECT_EQ(item.id, id);
    EXPECT_EQ(item.fileURL, libraryFolder() / itemPath(id));
    EXPECT_EQ(item.thumbnailURL, libraryFolder() / ("Thumbnails/" + test::lower(id) + ".jpg"));
    EXPECT_EQ(item.byteSize, 5); // three bytes of file and two of thumbnail
    EXPECT_EQ(item.tags, (std::vector<std::string>{"Work", "Home Office"}));
    EXPECT_EQ(item.note, "a note");
    EXPECT_EQ(item.ocrState, LibraryOCRState::done);
    EXPECT_EQ(item.origin, ArtifactOrigin::humanCapture);
    EXPECT_EQ(item.createdBy, LibraryActor::makeAgent("agent-1", "Helper"));
    EXPECT_EQ(item.changedBy, item.createdBy);
    EXPECT_EQ(item.revision, 1);
    EXPECT_EQ(item.createdAt, import.createdAt);
    EXPECT_EQ(count("item_tag"), 2);
    EXPECT_EQ(test::permissionsOf(item.fileURL), 0600U);
    EXPECT_EQ(test::permissionsOf(item.fileURL.parent_path()), 0700U);
    EXPECT_EQ(wait(changes.next()), LibraryChange::added({id}));
    EXPECT_TRUE(opened.inFlightPaths().empty());
}

TEST_F(CaptureLibraryAddingTest, MakesARealJPEGThumbnailOfAnOpaqueCaptureByDefault) {
    library = std::make_unique<CaptureLibrary>(libraryFolder(), work.executor());
    auto import = screenshot();
    import.thumbnailSource = platform::Image(2000, 1000, platform::PixelFormat::rgb24);
    const auto item = wait(library->add(import));

    ASSERT_TRUE(item.thumbnailURL);
    EXPECT_EQ(item.thumbnailURL->extension(), ".jpg");
    const auto thumbnail = ImageCodec::decode(*item.thumbnailURL, false);
    EXPECT_EQ(thumbnail.width(), LibraryThumbnailer::defaultMaxDimension);
    EXPECT_EQ(thumbnail.height(), LibraryThumbnailer::defaultMaxDimension / 2);
}

TEST_F(CaptureLibraryAddingTest, FillsNamesFromTheMetadataAndTrimsThem) {
    auto& opened = open();
    WebSourceInfo web;
    web.url = "https://www.example.com/a";
    web.finalURL = "https://www.example.com/b";
    web.title = "Page";
    web.device = "desktop";
    web.colorScheme = "dark";
    auto metadata = CaptureMetadata::webPage(web, PixelSize{800, 600}, Date{});
    metadata.frontmostBundleIdentifier = "  ";

    auto withWeb = screenshot();
    withWeb.metadata = metadata;
    withWeb.windowTitle = "  ";
    withWeb.bundleIdentifier = std::nullopt;
    const auto item = wait(opened.add(withWeb));
    EXPECT_EQ(item.pixelSize, (PixelSize{800, 600}));
    EXPECT_EQ(item.appName, "example.com");
    EXPECT_EQ(item.windowTitle, std::nullopt); // blank, and not taken from the page title
    EXPECT_EQ(item.bundleIdentifier, std::nullopt);
    EXPECT_EQ(item.metadata, metadata);
    EXPECT_EQ(item.ocrState, LibraryOCRState::pending);
    EXPECT_EQ(fetch<double>("SELECT captured_at FROM web_source"),
              librarySeconds(withWeb.createdAt));

    auto plain = screenshot();
    plain.kind = LibraryItemKind::document;
    plain.content = LibraryImport::Data{{'d'}, "not ok"};
    const auto document = wait(opened.add(plain));
    EXPECT_EQ(document.pixelSize, std::nullopt);
    EXPECT_EQ(document.origin, ArtifactOrigin::derived);
    EXPECT_EQ(document.fileURL.extension(), ".kivvo");
}

TEST_F(CaptureLibraryAddingTest, CopiesAndMovesFilesAndPackages) {
    auto& opened = open();
    const auto copied = folder.write("outside/shot.JPEG", "jpeg");
    const auto moved = folder.write("outside/clip.mp4", "video");
    const auto package = folder.write("outside/doc.kivvo/document.json", "{}").parent_path();

    auto copy = screenshot();
    copy.content = LibraryImport::Copy{copied};
    copy.originalURL = copied;
    const auto copyItem = wait(opened.add(copy));
    EXPECT_TRUE(fs::exists(copied));
    EXPECT_EQ(copyItem.fileURL.extension(), ".jpeg");
    EXPECT_EQ(copyItem.originalPath, copied.string());

    auto move = screenshot();
    move.kind = LibraryItemKind::recording;
    move.content = LibraryImport::Move{moved};
    const auto moveItem = wait(opened.add(move));
    EXPECT_FALSE(fs::exists(moved));
    EXPECT_EQ(test::contents(moveItem.fileURL), "video");

    auto document = screenshot();
    document.kind = LibraryItemKind::document;
    document.content = LibraryImport::Copy{package};
    const auto documentItem = wait(opened.add(document));
    EXPECT_TRUE(fs::is_regular_file(documentItem.fileURL / "document.json"));
    EXPECT_EQ(documentItem.byteSize, 2);
}

TEST_F(CaptureLibraryAddingTest, RefusesAnExistingIDBeforePlacingAnythingWhenItHasAThumbnail) {
    auto& opened = open(fakeThumbnail);
    auto first = screenshot();
    first.thumbnailSource = platform::Image(4, 4, platform::PixelFormat::argb32Premultiplied);
    wait(opened.add(first));
    const auto before = filesBelow();

    auto again = screenshot(first.id);
    again.content = LibraryImport::Data{{'x'}, "gif"};
    test::expectVornError([&] { wait(opened.add(again)); }, VornError::Code::invalidArgument,
                          ::testing::Eq("A library item with id " + first.id + " already exists"));
    EXPECT_EQ(filesBelow(), before);
}

TEST_F(CaptureLibraryAddingTest, UndoesThePlacementWhenTheInsertHitsTheUniqueID) {
    auto& opened = open(fakeThumbnail);
    const auto first = wait(opened.add(screenshot()));
    const auto before = filesBelow();
    const auto source = folder.write("outside/again.heic", "moved");

    auto again = screenshot(first.id);
    again.content = LibraryImport::Move{source};
    again.createdAt += std::chrono::hours(24 * 40); // another month folder
    again.thumbnailSource = platform::Image(4, 4, platform::PixelFormat::argb32Premultiplied);
    test::expectVornError([&] { wait(opened.add(again)); }, VornError::Code::invalidArgument,
                          ::testing::HasSubstr("already exists"));
    EXPECT_EQ(test::contents(source), "moved");
    std::vector<std::string> after;
    for (const auto& path : filesBelow()) after.push_back(path);
    EXPECT_EQ(after, before);
    EXPECT_EQ(count("item"), 1);
}

TEST_F(CaptureLibraryAddingTest, FailuresLeaveNoRowFileOrThumbnail) {
    auto& opened = open(fakeThumbnail);
    const auto thumbnail = platform::Image(4, 4, platform::PixelFormat::argb32Premultiplied);
    struct Case {
        std::string name;
        LibraryImport import;
        VornError::Code code;
        std::string message;
    };
    auto longNote = screenshot();
    longNote.note = std::string(4001, 'n');
    auto orphan = screenshot();
    orphan.derivedFrom = "00000000-0000-4000-8000-000000000001";
    orphan.thumbnailSource = thumbnail;
    auto badAgent = screenshot();
    badAgent.actor = LibraryActor::makeAgent("", "Nobody");
    auto missing = screenshot();
    missing.content = LibraryImport::Copy{folder.path() / "nowhere.png"};
    const Case cases[] = {
        {"note", longNote, VornError::Code::invalidArgument,
         "A note is at most 4000 characters (got 4001)"},
        {"parent", orphan, VornError::Code::notFound,
         "No library item with id 00000000-0000-4000-8000-000000000001 to derive from"},
        {"agent", badAgent, VornError::Code::invalidArgument,
         "An agent actor needs a non-empty key"},
        {"source", missing, VornError::Code::invalidArgument,
         "No such file: " + (folder.path() / "nowhere.png").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectVornError([&] { wait(opened.add(c.import)); }, c.code,
                              ::testing::Eq(c.message));
        EXPECT_EQ(filesBelow(), std::vector<std::string>{});
        EXPECT_EQ(count("item"), 0);
        EXPECT_TRUE(opened.inFlightPaths().empty());
    }
}

TEST_F(CaptureLibraryAddingTest, PutsAMovedFileInRecoveredWhenItsFolderIsGone) {
    const auto sourceFolder = folder.path() / "outside";
    const auto source = folder.write("outside/shot.png", "pixels");
    // The thumbnail is made between placing the file and the database write: the moment to
    // take the source's folder away.
    auto& opened = open([&](const platform::Image& image) {
        fs::remove_all(sourceFolder);
        return fakeThumbnail(image);
    });
    auto import = screenshot();
    import.content = LibraryImport::Move{source};
    import.thumbnailSource = platform::Image(4, 4, platform::PixelFormat::argb32Premultiplied);
    import.derivedFrom = "00000000-0000-4000-8000-000000000002";
    test::expectVornError([&] { wait(opened.add(import)); }, VornError::Code::notFound,
                          ::testing::HasSubstr("to derive from"));
    EXPECT_EQ(filesBelow(),
              std::vector<std::string>{"Recovered/" + test::lower(import.id) + ".png"});
    EXPECT_EQ(test::permissionsOf(libraryFolder() / "Recovered"), 0700U);
    EXPECT_NE(log().find("A moved file could not be returned after a failed library add; it is "
                         "in Recovered/"),
              std::string::npos);
}

TEST_F(CaptureLibraryAddingTest, KeepsTheItemWithoutAThumbnailThatFails) {
    auto& opened = open([](const platform::Image&) -> LibraryThumbnailer::Thumbnail {
        throw VornError::imageEncodeFailed("no encoder");
    });
    auto import = screenshot();
    import.thumbnailSource = platform::Image(4, 4, platform::PixelFormat::argb32Premultiplied);
    const auto item = wait(opened.add(import));
    EXPECT_EQ(item.thumbnailURL, std::nullopt);
    EXPECT_EQ(item.byteSize, 3);
    EXPECT_NE(log().find("Thumbnail failed for a library item: image_encode_failed"),
              std::string::npos);
}

TEST_F(CaptureLibraryAddingTest, AFileWhereTheItemFolderBelongsFailsTheAddCleanly) {
    auto& opened = open(fakeThumbnail);
    auto import = screenshot();
    const auto monthFolder = (libraryFolder() / itemPath(import.id)).parent_path();
    folder.write(monthFolder.parent_path().lexically_relative(folder.path()), "a file");
    const auto source = folder.write("outside/shot.png", "pixels");
    import.content = LibraryImport::Move{source};
    import.thumbnailSource = platform::Image(4, 4, platform::PixelFormat::argb32Premultiplied);
    test::expectVornError([&] { wait(opened.add(import)); }, VornError::Code::ioError,
                          ::testing::Eq("Could not create the library folder: Not a directory"));
    EXPECT_EQ(test::contents(source), "pixels");
    EXPECT_EQ(filesBelow(), std::vector<std::string>{"Items/2026"});
    EXPECT_EQ(count("item"), 0);
    EXPECT_TRUE(opened.inFlightPaths().empty());
}

TEST_F(CaptureLibraryAddingTest, ALeftoverThumbnailWithoutARowDoesNotBlockTheAdd) {
    auto& opened = open(fakeThumbnail);
    auto import = screenshot();
    folder.write("Library/Thumbnails/" + test::lower(import.id) + ".jpg", "old");
    import.thumbnailSource = platform::Image(4, 4, platform::PixelFormat::argb32Premultiplied);
    const auto item = wait(opened.add(import));
    EXPECT_EQ(test::contents(*item.thumbnailURL), "th");
}

TEST_F(CaptureLibraryAddingTest, AddsToKnownCollectionsOnceAtTheirEnd) {
    auto& opened = open();
    const std::string collection = "11111111-1111-4111-8111-111111111111";
    const std::string unknown = "22222222-2222-4222-8222-222222222222";
    sql("INSERT INTO collection (id, name, created_at, updated_at, revision, created_by) VALUES "
        "('" +
        collection + "', 'C', 0, 0, 1, 1)");
    std::vector<std::string> earlier;
    for (int i = 0; i < 3; ++i) {
        auto import = screenshot();
        import.collectionIDs = {collection};
        earlier.push_back(wait(opened.add(import)).id);
    }
    auto changes = opened.changes();
    auto import = screenshot();
    import.collectionIDs = {collection, unknown, test::lower(collection)};
    const auto item = wait(opened.add(import));
    EXPECT_EQ(item.collectionIDs, std::vector<std::string>{collection});
    EXPECT_EQ(fetch<std::int64_t>("SELECT position FROM collection_entry ORDER BY position DESC"),
              3);
    EXPECT_EQ(fetch<std::int64_t>("SELECT revision FROM collection"), 5);
    EXPECT_EQ(wait(changes.next()), LibraryChange::added({item.id}));
    EXPECT_EQ(wait(changes.next()), LibraryChange::collectionChanged(collection));
    EXPECT_EQ(wait(changes.next()), LibraryChange::collectionsChanged());
}

TEST_F(CaptureLibraryAddingTest, StoresRecognisedLinesAndAParent) {
    auto& opened = open();
    const auto parent = wait(opened.add(screenshot()));
    auto import = screenshot();
    import.derivedFrom = parent.id;
    RecognizedText line;
    line.string = "Hello";
    line.confidence = 0.5;
    import.ocrLines = std::vector<RecognizedText>{line};
    const auto item = wait(opened.add(import));
    EXPECT_EQ(item.derivedFrom, parent.id);
    EXPECT_EQ(wait(opened.ocrLines(item.id)), import.ocrLines);
}

TEST_F(CaptureLibraryAddingTest, OneOfTwoConcurrentAddsOfOneIDWins) {
    auto& opened = open();
    const auto id = SecureRandom::uuid();
    std::atomic<int> added = 0, refused = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            try {
                wait(opened.add(screenshot(id)));
                ++added;
            } catch (const VornError& error) {
                EXPECT_EQ(error.message(), "A library item with id " + id + " already exists");
                ++refused;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(filesBelow().size(), 1U);
}

} // namespace
} // namespace vorn
