#include "VornAutomation/SourcePathPolicy.hpp"

#include "Support/VornErrorExpectations.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"

#include "Platform/Environment/Environment.hpp"
#include "Platform/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using platform::TemporaryFolder;

std::string outsideRoots() {
    return "source.path must be inside " + ProductIdentity::name() +
           "'s agent captures or a temporary directory";
}

// A file of the given size that takes no disk space.
void makeSparseFile(const fs::path& path, off_t size) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::ftruncate(descriptor, size), 0);
    ::close(descriptor);
}

// Allowed: <temporary>/allowed, with its Library folder guarded by the library scope.
class SourcePathPolicyTest : public ::testing::Test {
protected:
    void SetUp() override {
        allowed = fs::canonical(temporary.path()) / "allowed";
        library = allowed / "Library";
        fs::create_directories(library);
        fs::create_directories(temporary.path() / "home");
        policy = SourcePathPolicy{.allowedRoots = std::vector<fs::path>{allowed},
                                  .libraryRoots = {library}};
    }

    TemporaryFolder temporary;
    fs::path allowed;
    fs::path library;
    SourcePathPolicy policy;
};

TEST_F(SourcePathPolicyTest, CanonicalPathResolvesTheExistingPartOnly) {
    fs::create_directory_symlink(allowed, temporary.path() / "alias");
    const std::string base = fs::canonical(temporary.path()).string();
    struct Case {
        std::string path;
        std::optional<std::string> canonical;
    };
    const Case cases[] = {
        {temporary.path().string() + "/alias/new/../a.png", allowed.string() + "/a.png"},
        {temporary.path().string() + "/alias/./x/y/", allowed.string() + "/x/y"},
        {"/../..", "/"},
        {"relative/a.png", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SourcePathPolicy::canonicalPath(c.path), c.canonical);
    }
}

TEST_F(SourcePathPolicyTest, ScopesOfPaths) {
    temporary.write("home/secret.png", "s");
    fs::create_symlink(temporary.path() / "home/secret.png", allowed / "link.png");
    std::string upperLibrary = library.string();
    upperLibrary.replace(upperLibrary.size() - 7, 7, "LIBRARY");

    EXPECT_EQ(policy.scopes((allowed / "a.png").string()), std::set<ConsentScope>{});
    EXPECT_EQ(policy.scopes((library / "item.kivvo").string()),
              std::set<ConsentScope>{ConsentScope::library});
    EXPECT_EQ(policy.scopes(upperLibrary + "/item.kivvo"),
              std::set<ConsentScope>{ConsentScope::library});

    for (const std::string& path : {std::string("tmp/x.png"), std::string()}) {
        SCOPED_TRACE(path);
        test::expectVornError([&] { policy.scopes(path); }, VornError::Code::invalidArgument,
                              "source.path must be an absolute path");
    }
    for (const fs::path& path : {allowed / "link.png", temporary.path() / "home/secret.png",
                                 allowed / ".." / "home" / "secret.png"}) {
        SCOPED_TRACE(path.string());
        test::expectVornError([&] { policy.scopes(path.string()); },
                              VornError::Code::permissionDenied, outsideRoots());
    }

    const SourcePathPolicy open;
    EXPECT_EQ(open.scopes("/etc/passwd"), std::set<ConsentScope>{});
    const SourcePathPolicy nothing{.allowedRoots = std::vector<fs::path>{}};
    EXPECT_THROW(nothing.scopes((allowed / "a.png").string()), VornError);
}

TEST_F(SourcePathPolicyTest, DefaultPolicyAllowsTheAgentFoldersAndTemporaryFolders) {
    struct FakeEnvironment final : platform::Environment {
        std::optional<std::string> variable(const std::string& name) const override {
            if (name == "TMPDIR") return "/var/tmp/kivvo";
            return std::nullopt;
        }
        std::map<std::string, std::string> variables() const override {
            return {{"TMPDIR", "/var/tmp/kivvo"}};
        }
    } environment;
    const auto standard =
        SourcePathPolicy::defaultPolicy("/home/ada/.local/share/Kivvo", environment);
    const std::vector<fs::path> roots{
        "/home/ada/.local/share/Kivvo/agent-captures", "/home/ada/.local/share/Kivvo/agent-input",
        "/home/ada/.local/share/Kivvo/Library", "/var/tmp/kivvo", "/tmp"};
    EXPECT_EQ(standard.allowedRoots, roots);
    EXPECT_EQ(standard.libraryRoots, std::vector<fs::path>{"/home/ada/.local/share/Kivvo/Library"});
}

TEST_F(SourcePathPolicyTest, OpensAFileAtItsRealLocation) {
    const auto file = temporary.write("allowed/shot.png", "PNG");
    const auto source = policy.openSource(file.string(), std::nullopt);
    const auto* checked = std::get_if<SourcePathPolicy::CheckedFile>(&source);
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->url, file);
    EXPECT_EQ(std::string(checked->data.begin(), checked->data.end()), "PNG");
}

TEST_F(SourcePathPolicyTest, LibraryFilesNeedTheLibraryScope) {
    const auto file = temporary.write("allowed/Library/item.png", "L");
    EXPECT_NO_THROW(policy.openSource(file.string(), std::nullopt));
    EXPECT_NO_THROW(policy.openSource(file.string(), std::set{ConsentScope::library}));
    test::expectVornError(
        [&] { policy.openSource(file.string(), std::set{ConsentScope::capture}); },
        VornError::Code::permissionDenied,
        "source.path names a library file, which needs the library scope this request was not "
        "granted (or it changed after it was checked): " +
            file.string());
}

TEST_F(SourcePathPolicyTest, RefusesWhatIsNotOnePlainFile) {
    const auto file = temporary.write("allowed/linked.png", "x");
    fs::create_hard_link(file, temporary.path() / "home" / "second.png");
    fs::create_directories(allowed / "shots");
    ASSERT_EQ(::mkfifo((allowed / "pipe").c_str(), 0600), 0);
    const std::string missing = (allowed / "missing.png").string();

    test::expectVornError([&] { policy.openSource(file.string(), std::nullopt); },
                          VornError::Code::permissionDenied,
                          "source.path has other hard links, which may be outside the allowed "
                          "folders; pass a copy instead");
    EXPECT_NO_THROW(SourcePathPolicy{}.openSource(file.string(), std::nullopt));

    // Nobody ever opens the pipe for writing: a blocking open would hang here.
    test::expectVornError([&] { policy.openSource((allowed / "pipe").string(), std::nullopt); },
                          VornError::Code::invalidArgument,
                          "source.path is not a regular file: " + (allowed / "pipe").string());
    test::expectVornError([&] { policy.openSource((allowed / "shots").string(), std::nullopt); },
                          VornError::Code::invalidArgument,
                          "source.path is a directory: " + (allowed / "shots").string());
    test::expectVornError([&] { policy.openSource(missing, std::nullopt); },
                          VornError::Code::invalidArgument,
                          "source.path does not exist: " + missing);
}

TEST_F(SourcePathPolicyTest, ReadsUpToTheSizeLimitAndNoFurther) {
    const fs::path exact = allowed / "exact.raw";
    const fs::path over = allowed / "over.raw";
    makeSparseFile(exact, SourcePathPolicy::maxSourceBytes);
    makeSparseFile(over, SourcePathPolicy::maxSourceBytes + 1);

    test::expectVornError([&] { policy.openSource(over.string(), std::nullopt); },
                          VornError::Code::invalidArgument,
                          "source.path is 536870913 bytes; the limit is 536870912");
    const auto source = policy.openSource(exact.string(), std::nullopt);
    EXPECT_EQ(std::get<SourcePathPolicy::CheckedFile>(source).data.size(),
              static_cast<std::size_t>(SourcePathPolicy::maxSourceBytes));
}

TEST_F(SourcePathPolicyTest, ReadsPackagesMemberByMember) {
    const fs::path package = allowed / "doc.kivvo";
    temporary.write("allowed/doc.kivvo/document.json", "{}");
    temporary.write("allowed/doc.kivvo/original.png", "PNG");
    temporary.write("allowed/doc.kivvo/stray.txt", "ignored");

    auto read = [&] {
        return std::get<SourcePathPolicy::CheckedPackage>(
            policy.openSource(package.string(), std::nullopt));
    };
    auto first = read();
    EXPECT_EQ(first.url, package);
    EXPECT_EQ(first.files.members.size(), 2u);
    EXPECT_TRUE(first.files.members.contains("document.json"));
    EXPECT_FALSE(first.files.assets);

    fs::create_directories(package / "assets");
    EXPECT_EQ(read().files.assets, (std::map<std::string, VornPackage::Bytes>{}));

    temporary.write("allowed/doc.kivvo/assets/.hidden", "h");
    temporary.write("allowed/doc.kivvo/assets/logo.png", "A");
    EXPECT_EQ(read().files.assets,
              (std::map<std::string, VornPackage::Bytes>{{"logo.png", {'A'}}}));

    fs::create_symlink(allowed / "doc.kivvo/original.png", package / "thumbnail.png");
    test::expectVornError([&] { read(); }, VornError::Code("invalid_document"),
                          "thumbnail.png in the package is a symbolic link, which is not allowed");
    fs::remove(package / "thumbnail.png");

    fs::remove_all(package / "assets");
    fs::create_symlink(temporary.path() / "home", package / "assets");
    test::expectVornError([&] { read(); }, VornError::Code("invalid_document"),
                          "'assets' in the package must be a directory");
}

TEST_F(SourcePathPolicyTest, RefusesAPackageLargerThanTheLimitInTotal) {
    const fs::path package = allowed / "big.kivvo";
    fs::create_directories(package);
    makeSparseFile(package / "document.json", SourcePathPolicy::maxSourceBytes / 2);
    makeSparseFile(package / "original.png", SourcePathPolicy::maxSourceBytes / 2 + 1);
    test::expectVornError([&] { policy.openSource(package.string(), std::nullopt); },
                          VornError::Code::invalidArgument,
                          "source.path package is larger than 536870912 bytes");
}

// A file swapped for a symbolic link after the name check must never be read through the link.
TEST_F(SourcePathPolicyTest, AFileSwappedForALinkIsNeverFollowed) {
    const auto secret = temporary.write("home/secret.png", "SECRET");
    const fs::path target = allowed / "shot.png";
    const fs::path fileCopy = allowed / ".plain";
    const fs::path linkCopy = allowed / ".link";
    temporary.write("allowed/shot.png", "PLAIN");
    std::atomic<bool> done = false;
    std::thread swapper([&] {
        bool asLink = false;
        while (!done) {
            // Each swap is one rename, so the name always exists as a file or a link.
            std::error_code ignored;
            if (asLink) {
                std::ofstream(fileCopy) << "PLAIN";
                fs::rename(fileCopy, target, ignored);
            } else {
                fs::create_symlink(secret, linkCopy, ignored);
                fs::rename(linkCopy, target, ignored);
            }
            asLink = !asLink;
        }
    });
    int read = 0;
    int refused = 0;
    for (int i = 0; i < 2000; ++i) {
        try {
            const auto source = policy.openSource(target.string(), std::nullopt);
            const auto& data = std::get<SourcePathPolicy::CheckedFile>(source).data;
            EXPECT_EQ(std::string(data.begin(), data.end()), "PLAIN");
            ++read;
        } catch (const VornError& error) {
            const bool expected =
                error.message() == outsideRoots() ||
                error.message() ==
                    "source.path changed into a symbolic link after it was checked: " +
                        target.string() ||
                error.message().starts_with("source.path does not exist");
            EXPECT_TRUE(expected) << error.message();
            ++refused;
        }
    }
    done = true;
    swapper.join();
    EXPECT_EQ(read + refused, 2000);
}

} // namespace
} // namespace vorn
