#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace vorn {
namespace {

using test::LibraryStoreFixture;
namespace fs = std::filesystem;

LibraryThumbnailer::Thumbnail fakeThumbnail(const platform::Image&) {
    return {{'t', 'h', 'u'}, ImageFormat::jpeg};
}

platform::Image anImage() { return {4, 4, platform::PixelFormat::argb32Premultiplied}; }

class CaptureLibraryContentTest : public LibraryStoreFixture {
protected:
    // A screenshot with a thumbnail, tags, a note, recognised text and lines, at revision 2.
    LibraryItem storedItem() {
        auto import = screenshot();
        import.thumbnailSource = anImage();
        import.pixelSize = PixelSize{.width = 640, .height = 480};
        import.durationSeconds = 3.5;
        import.originalURL = fs::path("/home/ada/shot.png");
        import.tags = {"work"};
        import.note = "keep";
        import.isFavorite = true;
        import.ocrText = "hello";
        RecognizedText line;
        line.string = "hello";
        import.ocrLines = std::vector<RecognizedText>{line};
        const auto item = wait(library->add(import));
        sql("UPDATE item SET revision = 2 WHERE id = '" + item.id + "'");
        return *wait(library->get(item.id));
    }

    static LibraryContentReplacement newPNG() {
        return {.content = LibraryImport::Data{{'n', 'e', 'w'}, "png"},
                .thumbnailSource = anImage()};
    }
};

TEST_F(CaptureLibraryContentTest, GivesTheItemNewFilesAndTheNextRevisionAndClearsItsText) {
    auto& opened = open(fakeThumbnail);
    const auto before = storedItem();
    auto changes = opened.changes();
    const auto agent = LibraryActor::makeAgent("agent-7", "Fixer");
    const auto item = wait(opened.replaceContent(before.id, newPNG(), 2, agent));

    EXPECT_EQ(item.revision, 3);
    const auto stem = test::lower(item.id);
    EXPECT_TRUE(
        std::regex_match(item.fileURL.filename().string(), std::regex(stem + "-[0-9a-f]{8}\\.png")))
        << item.fileURL;
    EXPECT_EQ(item.fileURL.parent_path(), before.fileURL.parent_path()); // the creation month
    EXPECT_EQ(test::contents(item.fileURL), "new");
    EXPECT_EQ(item.thumbnailURL,
              libraryFolder() / "Thumbnails" / (item.fileURL.stem().string() + ".jpg"));
    EXPECT_FALSE(fs::exists(before.fileURL));
    EXPECT_FALSE(fs::exists(*before.thumbnailURL));
    EXPECT_EQ(item.byteSize, 6);
    EXPECT_EQ(item.ocrState, LibraryOCRState::pending);
    EXPECT_EQ(item.ocrText, std::nullopt);
    EXPECT_EQ(wait(opened.ocrLines(item.id)), std::nullopt);
    EXPECT_EQ(fetch<std::int64_t>("SELECT count(*) FROM item_fts WHERE item_fts MATCH 'hello'"), 0);
    EXPECT_EQ(item.changedBy, agent);
    EXPECT_GT(item.updatedAt, before.updatedAt);

    // What the replacement leaves alone.
    EXPECT_EQ(item.createdAt, before.createdAt);
    EXPECT_EQ(item.createdBy, before.createdBy);
    EXPECT_EQ(item.tags, before.tags);
    EXPECT_EQ(item.note, before.note);
    EXPECT_TRUE(item.isFavorite);
    EXPECT_EQ(item.pixelSize, before.pixelSize);
    EXPECT_EQ(item.durationSeconds, before.durationSeconds);
    EXPECT_EQ(item.originalPath, before.originalPath);
    EXPECT_EQ(wait(changes.next()), LibraryChange::updated({item.id}));
    EXPECT_TRUE(opened.inFlightPaths().empty());
}

TEST_F(CaptureLibraryContentTest, TakesTheFieldsTheReplacementGivesAndDropsAMissingThumbnail) {
    auto& opened = open(fakeThumbnail);
    const auto before = storedItem();
    const auto package = folder.write("outside/edited.kivvo/document.json", "{}").parent_path();
    const LibraryContentReplacement replacement{
        .kind = LibraryItemKind::document,
        .content = LibraryImport::Move{package},
        .pixelSize = PixelSize{.width = 10, .height = 20},
        .durationSeconds = 1.25,
        .originalURL = package,
    };
    const auto item = wait(opened.replaceContent(before.id, replacement, std::nullopt, {}));
    EXPECT_EQ(item.kind, LibraryItemKind::document);
    EXPECT_EQ(item.fileURL.extension(), ".kivvo");
    EXPECT_TRUE(fs::is_regular_file(item.fileURL / "document.json"));
    EXPECT_FALSE(fs::exists(package));
    EXPECT_EQ(item.thumbnailURL, std::nullopt);
    EXPECT_FALSE(fs::exists(*before.thumbnailURL));
    EXPECT_EQ(item.byteSize, 2);
    EXPECT_EQ(item.pixelSize, (PixelSize{.width = 10, .height = 20}));
    EXPECT_EQ(item.durationSeconds, 1.25);
    EXPECT_EQ(item.originalPath, package.string());
    EXPECT_EQ(item.changedBy, LibraryActor::user());
}

TEST_F(CaptureLibraryContentTest, FailuresLeaveTheItemAndItsFilesAsTheyWere) {
    // Taking the row away while the new thumbnail is made reaches the check inside the write.
    std::function<void()> duringFileWork;
    auto& opened = open([&](const platform::Image& image) {
        if (duringFileWork) duringFileWork();
        return fakeThumbnail(image);
    });
    const auto item = storedItem();
    const auto unknown = std::string("00000000-0000-4000-8000-0000000000AA");
    const auto source = folder.path() / "outside" / "replacement.png";
    struct Case {
        std::string name;
        std::string id;
        std::optional<std::int64_t> expectedRevision;
        std::function<void()> duringFileWork;
        std::string trigger;
        VornError::Code code;
        std::string message;
    };
    const Case cases[] = {
        {"unknown",
         unknown,
         std::nullopt,
         {},
         "",
         VornError::Code::notFound,
         "No library item with id " + unknown},
        {"stale",
         item.id,
         1,
         {},
         "",
         VornError::Code::conflict,
         "Library item " + item.id + " is at revision 2, not 1"},
        {"bumped meanwhile", item.id, 2,
         [&] { sqlOnOwnConnection("UPDATE item SET revision = 5 WHERE id = '" + item.id + "'"); },
         "", VornError::Code::conflict, "Library item " + item.id + " is at revision 5, not 2"},
        {"database",
         item.id,
         std::nullopt,
         {},
         "CREATE TRIGGER refuse BEFORE UPDATE OF file_path ON item BEGIN SELECT RAISE(ABORT, "
         "'refused'); END",
         VornError::Code::ioError,
         "Could not replace the library item's content: SQLite error 19"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql("UPDATE item SET revision = 2 WHERE id = '" + item.id + "'");
        if (!c.trigger.empty()) sql(c.trigger);
        folder.write("outside/replacement.png", "moved");
        const auto files = filesBelow();
        const auto row = wait(opened.get(item.id));
        duringFileWork = c.duringFileWork;
        auto changes = opened.changes();
        LibraryContentReplacement replacement = newPNG();
        replacement.content = LibraryImport::Move{source};
        test::expectVornError(
            [&] { wait(opened.replaceContent(c.id, replacement, c.expectedRevision, {})); }, c.code,
            ::testing::Eq(c.message));
        duringFileWork = {};
        EXPECT_EQ(test::contents(source), "moved");
        EXPECT_EQ(filesBelow(), files);
        if (c.name != "bumped meanwhile") {
            EXPECT_EQ(wait(opened.get(item.id)), row);
        }
        EXPECT_TRUE(opened.inFlightPaths().empty());
        // Nothing was announced: the next notice is the one of this later change.
        wait(opened.setFavorite(false, {item.id}, {}));
        EXPECT_EQ(wait(changes.next()), LibraryChange::updated({item.id}));
        sql("DROP TRIGGER IF EXISTS refuse");
    }
}

TEST_F(CaptureLibraryContentTest, AFileWhereTheItemFolderBelongsFailsTheReplacementCleanly) {
    auto& opened = open(fakeThumbnail);
    const auto item = storedItem();
    // Its creation month's folder gone and a file in its place.
    const auto monthFolder = item.fileURL.parent_path();
    fs::rename(monthFolder, folder.path() / "kept");
    folder.write(monthFolder.lexically_relative(folder.path()), "a file");
    test::expectVornError([&] { wait(opened.replaceContent(item.id, newPNG(), 2, {})); },
                          VornError::Code::ioError,
                          ::testing::HasSubstr("Could not create the library folder: "));
    EXPECT_EQ(wait(opened.get(item.id)), item);
    EXPECT_EQ(filesBelow().size(), 2U); // the month's stand-in file and the old thumbnail
    EXPECT_TRUE(opened.inFlightPaths().empty());
}

TEST_F(CaptureLibraryContentTest, OfTwoReplacementsFromOneRevisionOnlyOneWins) {
    auto& opened = open(fakeThumbnail);
    const auto item = storedItem();
    std::atomic<int> replaced = 0, refused = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            try {
                wait(opened.replaceContent(item.id, newPNG(), 2, {}));
                ++replaced;
            } catch (const VornError& error) {
                EXPECT_EQ(error.code(), VornError::Code::conflict);
                ++refused;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(refused, 3);
    // One item file and its thumbnail: the losers cleaned up after themselves.
    EXPECT_EQ(filesBelow().size(), 2U);
    EXPECT_EQ(wait(opened.get(item.id))->revision, 3);
}

} // namespace
} // namespace vorn
