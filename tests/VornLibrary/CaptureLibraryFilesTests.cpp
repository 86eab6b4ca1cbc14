#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <thread>

namespace vorn {
namespace {

using test::LibraryStoreFixture;
namespace fs = std::filesystem;

TEST(CaptureLibraryFilesTest, SanitizesExtensionsWithTheKindsFallbacks) {
    struct Case {
        std::string wanted;
        LibraryItemKind kind;
        std::string expected;
    };
    const Case cases[] = {
        {"JPEG", LibraryItemKind::screenshot, "jpeg"},
        {"heic", LibraryItemKind::screenshot, "heic"},
        {"", LibraryItemKind::screenshot, "png"},
        {"tar.gz", LibraryItemKind::screenshot, "png"},
        {"x-y", LibraryItemKind::recording, "mp4"},
        {"mp4", LibraryItemKind::recording, "mp4"},
        {"abcdefghi", LibraryItemKind::gif, "gif"},
        {"\u00e9", LibraryItemKind::document, "kivvo"},
        {"../x", LibraryItemKind::document, "kivvo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptureLibrary::sanitizedExtension(c.wanted, c.kind), c.expected) << c.wanted;
}

TEST(CaptureLibraryFilesTest, PlacesItemsByTheirLocalYearAndMonth) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    const auto created = std::chrono::system_clock::from_time_t(std::mktime(&local));
    EXPECT_EQ(CaptureLibrary::itemRelativePath("stem", "png", created), "Items/2026/03/stem.png");
}

class CaptureLibraryStoringTest : public LibraryStoreFixture {};

TEST_F(CaptureLibraryStoringTest, CopyingStampsTheCopyAndMovingKeepsTheDate) {
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    const auto copied = folder.write("copied.png", "c");
    const auto moved = folder.write("moved.png", "m");
    fs::last_write_time(copied, old);
    fs::last_write_time(moved, old);
    const auto into = folder.path() / "into";
    fs::create_directories(into);
    CaptureLibrary::storeContent(LibraryImport::Copy{copied}, into / "a.png");
    CaptureLibrary::storeContent(LibraryImport::Move{moved}, into / "b.png");
    EXPECT_GT(fs::last_write_time(into / "a.png"), old + std::chrono::hours(47));
    EXPECT_EQ(fs::last_write_time(into / "b.png"), old);
    EXPECT_TRUE(fs::exists(copied));
    EXPECT_FALSE(fs::exists(moved));
}

TEST_F(CaptureLibraryStoringTest, AFailedStoreLeavesNothingAtTheDestinationAndKeepsWhatWasThere) {
    const auto existing = folder.write("into/taken.png", "old");
    test::expectVornError(
        [&] {
            CaptureLibrary::storeContent(LibraryImport::Data{{'n'}, "png"}, existing);
        },
        VornError::Code::ioError,
        ::testing::Eq("Could not store the capture in the library: File exists"));
    EXPECT_EQ(test::contents(existing), "old");

    const auto missing = folder.path() / "none.png";
    test::expectVornError(
        [&] {
            CaptureLibrary::storeContent(LibraryImport::Move{missing}, folder.path() / "x.png");
        },
        VornError::Code::invalidArgument, ::testing::Eq("No such file: " + missing.string()));
    EXPECT_FALSE(fs::exists(folder.path() / "x.png"));
}

TEST_F(CaptureLibraryStoringTest, MeasuresFilesAndPackageTrees) {
    const auto package = folder.write("doc.kivvo/document.json", "12345").parent_path();
    folder.write("doc.kivvo/assets/a.png", "123");
    EXPECT_EQ(CaptureLibrary::diskSize(package), 8);
    EXPECT_EQ(CaptureLibrary::diskSize(package / "document.json"), 5);
    EXPECT_EQ(CaptureLibrary::diskSize(folder.path() / "missing"), 0);
}

TEST_F(CaptureLibraryStoringTest, NamesTheThumbnailAfterItsFormat) {
    auto& opened = open([](const platform::Image& image) {
        return LibraryThumbnailer::Thumbnail{
            {'t'},
            image.format() == platform::PixelFormat::rgb24 ? ImageFormat::jpeg : ImageFormat::png};
    });
    EXPECT_EQ(opened.writeThumbnail(platform::Image(3, 2, platform::PixelFormat::rgb24), "s"),
              "Thumbnails/s.jpg");
    EXPECT_EQ(opened.writeThumbnail(
                  platform::Image(3, 2, platform::PixelFormat::argb32Premultiplied), "s"),
              "Thumbnails/s.png");
    EXPECT_EQ(opened.writeThumbnail(std::nullopt, "s"), std::nullopt);
    EXPECT_EQ(test::permissionsOf(libraryFolder() / "Thumbnails" / "s.png"), 0600U);
}

} // namespace
} // namespace vorn
