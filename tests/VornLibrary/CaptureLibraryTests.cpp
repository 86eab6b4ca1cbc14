#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Platform/SQL/SQLError.hpp"
#include "Platform/SQL/SQLMigrator.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornLibrary/LibrarySchema.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace vorn {
namespace {

using test::LibraryStoreFixture;
namespace fs = std::filesystem;

class CaptureLibraryTest : public LibraryStoreFixture {};

TEST_F(CaptureLibraryTest, OpensAMissingFolderPrivatelyWithAFullyMigratedDatabase) {
    const auto nested = folder.path() / "a" / "b" / "Library";
    CaptureLibrary opened(folder.path() / "a" / "x" / ".." / "b" / "." / "Library",
                          work.executor());
    EXPECT_EQ(opened.directory(), nested);
    for (const auto& made : {folder.path() / "a", folder.path() / "a" / "b", nested})
        EXPECT_EQ(test::permissionsOf(made), 0700U) << made;
    EXPECT_TRUE(fs::exists(nested / "library.sqlite"));
    const auto applied = wait(opened.read(
        [](platform::SQLConnection& db) { return platform::SQLMigrator::appliedMigrations(db); }));
    EXPECT_EQ(applied, LibrarySchema::migrator().names());
}

TEST_F(CaptureLibraryTest, ReopeningKeepsTheData) {
    const auto added = wait(open().add(screenshot()));
    library.reset();
    auto& reopened = open();
    EXPECT_EQ(wait(reopened.get(added.id)), added);
}

TEST_F(CaptureLibraryTest, RefusesBadFoldersQuotingThePathAsGiven) {
    const auto blocker = folder.write("file", "not a folder");
    const auto notADatabase = folder.path() / "broken";
    fs::create_directories(notADatabase);
    std::ofstream(notADatabase / "library.sqlite") << std::string(4096, 'x');
    struct Case {
        fs::path directory;
        std::string message;
    };
    const Case cases[] = {
        {blocker / "Library", "Could not open the capture library at " +
                                  (blocker / "Library").string() + ": Not a directory"},
        {blocker,
         "Could not open the capture library at " + blocker.string() + ": Not a directory"},
        {notADatabase / ".", "Could not open the capture library at " +
                                 (notADatabase / ".").string() + ": SQLite error 26"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        test::expectVornError([&] { CaptureLibrary(c.directory, work.executor()); },
                              VornError::Code::ioError, ::testing::Eq(c.message));
    }
    EXPECT_FALSE(fs::exists(blocker.parent_path() / "Library"));
}

TEST_F(CaptureLibraryTest, LeavesAFileThatIsNoDatabaseAsItWas) {
    const std::string garbage(4096, 'x');
    const auto file = folder.write("Library/library.sqlite", garbage);
    test::expectVornError([&] { open(); }, VornError::Code::ioError,
                          ::testing::EndsWith(": SQLite error 26"));
    EXPECT_EQ(test::contents(file), garbage);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"library.sqlite"});
}

TEST_F(CaptureLibraryTest, WrapsErrorsWithTheContext) {
    const auto message = [](std::exception_ptr error) {
        try {
            std::rethrow_exception(CaptureLibrary::wrap(std::move(error), "Context"));
        } catch (const VornError& wrapped) {
            return wrapped.code().rawValue() + " " + wrapped.message();
        }
    };
    EXPECT_EQ(message(std::make_exception_ptr(VornError::invalidArgument("Kept"))),
              "invalid_argument Kept");
    EXPECT_EQ(message(std::make_exception_ptr(platform::SQLError(2067, "UNIQUE failed"))),
              "io_error Context: SQLite error 19");
    EXPECT_EQ(message(std::make_exception_ptr(platform::SQLError(5, "busy"))),
              "io_error Context: SQLite error 5");
    EXPECT_EQ(message(std::make_exception_ptr(std::runtime_error("disk gone"))),
              "io_error Context: disk gone");
}

TEST_F(CaptureLibraryTest, ResolvesStoredPathsUnderTheFolder) {
    auto& opened = open();
    EXPECT_EQ(opened.url("Items/2026/03/a.png"),
              libraryFolder() / "Items" / "2026" / "03" / "a.png");
    EXPECT_EQ(opened.url("Items/2026/03/a.kivvo"),
              libraryFolder() / "Items" / "2026" / "03" / "a.kivvo");
}

TEST_F(CaptureLibraryTest, EachChangeStreamGetsEveryLaterNotice) {
    auto& opened = open();
    auto first = opened.changes();
    auto second = opened.changes();
    const auto added = wait(opened.add(screenshot()));
    EXPECT_EQ(wait(first.next()), LibraryChange::added({added.id}));
    EXPECT_EQ(wait(second.next()), LibraryChange::added({added.id}));
}

TEST_F(CaptureLibraryTest, RefusesIDsThatAreNoUUIDs) {
    auto& opened = open();
    for (const std::string id : {"../../etc/passwd", "", "1234"}) {
        test::expectVornError([&] { wait(opened.get(id)); }, VornError::Code::invalidArgument,
                              ::testing::Eq("A library item id must be a UUID (got " + id + ")"));
        test::expectVornError([&] { wait(opened.add(screenshot(id))); },
                              VornError::Code::invalidArgument,
                              ::testing::StartsWith("A library item id must be a UUID"));
    }
    EXPECT_TRUE(filesBelow().empty());
}

} // namespace
} // namespace vorn
