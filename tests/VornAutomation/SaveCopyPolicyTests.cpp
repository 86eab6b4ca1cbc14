#include "VornAutomation/SaveCopyPolicy.hpp"

#include "VornAutomation/SourcePathPolicy.hpp"

#include "Support/VornErrorExpectations.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include "Platform/Environment/Environment.hpp"
#include "Platform/Folders/UserFolders.hpp"
#include "Platform/TemporaryFolder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using platform::TemporaryFolder;

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> temporaryFilesIn(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().ends_with(".tmp"))
            found.push_back(entry.path().filename().string());
    return found;
}

// A small world under a temporary folder: a home with Desktop and Documents, the captures
// folder, a refused "private" folder holding a temporary root, and a volumes folder.
class SaveCopyPolicyTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(temporary.path());
        home = root / "home" / "someone";
        captures = root / "support" / "agent-captures";
        for (const auto& folder :
             {home / "Desktop", home / "Documents", home / "Library", captures / "sub",
              root / "private" / "tmp", root / "private" / "etc", root / "media" / "Backup"})
            fs::create_directories(folder);
        policy = SaveCopyPolicy{.capturesDirectory = captures,
                                .homeDirectory = home,
                                .refusedRoots = {root / "private", home / "Library"},
                                .temporaryRoots = {root / "private" / "tmp"},
                                .volumeRoots = {root / "media"}};
    }

    fs::path result(const std::string& name, std::string_view bytes = "RESULT") {
        std::ofstream(captures / name, std::ios::binary) << bytes;
        return captures / name;
    }

    SaveCopyPolicy::Destination resolve(const std::string& path,
                                        std::optional<bool> overwrite = std::nullopt,
                                        AutomationMethod method = AutomationMethod::capture) {
        return policy.resolve({.path = path, .overwrite = overwrite}, method);
    }

    TemporaryFolder temporary;
    fs::path root;
    fs::path home;
    fs::path captures;
    SaveCopyPolicy policy;
};

TEST_F(SaveCopyPolicyTest, ResolvesDestinationsInTheUsersFolders) {
    struct Case {
        std::string path;
        SaveCopyPolicy::Destination destination;
    };
    const std::string desktop = (home / "Desktop").string();
    const Case cases[] = {
        {desktop + "/x.png", {.folder = desktop, .fileName = "x.png"}},
        {home.string() + "/./Desktop/x.png", {.folder = desktop, .fileName = "x.png"}},
        {home.string() + "//Desktop//", {.folder = desktop}},
        {desktop + "/shot.JPEG", {.folder = desktop, .fileName = "shot.JPEG"}},
        {(root / "private/tmp/x.png").string(),
         {.folder = (root / "private/tmp").string(), .fileName = "x.png"}},
        {(root / "media/Backup/x.png").string(),
         {.folder = (root / "media/Backup").string(), .fileName = "x.png"}},
        {(captures / "x.png").string(),
         {.folder = captures.string(), .fileName = "x.png", .insideCaptures = true}},
        {desktop + "/" + std::string(1023 - desktop.size() - 5, 'a') + ".png", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.destination.folder.empty()) {
            // Exactly 1023 bytes passes the length step; this one then fails on its name.
            ASSERT_EQ(c.path.size(), 1023u);
            test::expectVornError([&] { resolve(c.path); }, VornError::Code::invalidArgument,
                                  ::testing::StartsWith("output_path's file name"));
            continue;
        }
        EXPECT_EQ(resolve(c.path), c.destination);
    }
}

TEST_F(SaveCopyPolicyTest, RefusesBadDestinationsNamingTheShownPath) {
    const std::string product = ProductIdentity::name();
    std::ofstream(home / "Desktop" / "taken.png") << "old";
    fs::create_directories(home / "Desktop" / "Report.kivvo");
    fs::create_symlink(home / "Desktop", home / "Documents" / "link");
    struct Case {
        std::string path;
        AutomationMethod method;
        std::string code;
        std::string message;
    };
    const auto capture = AutomationMethod::capture;
    const Case cases[] = {
        {"/x.png", AutomationMethod::ocr, "invalid_argument",
         "ocr has no file to save, so it takes no output_path"},
        {"", capture, "invalid_argument", "output_path must be an absolute path"},
        {"Desktop/shot.png", capture, "invalid_argument", "output_path must be an absolute path"},
        {"/" + std::string(1023, 'a'), capture, "invalid_argument",
         "output_path is not a valid path"},
        {std::string("/tmp/a\0b.png", 12), capture, "invalid_argument",
         "output_path is not a valid path"},
        {home.string() + "/../x.png", capture, "invalid_argument",
         "output_path may not contain '..'; give the folder's real path"},
        {"///", capture, "permission_denied",
         "output_path can't be the top of the disk; choose a folder like ~/Desktop"},
        {"/x.png", capture, "permission_denied",
         "/ is too broad to save into; choose a folder inside it, like ~/Desktop or ~/Documents"},
        {home.string() + "/x.png", capture, "permission_denied",
         "~ is too broad to save into; choose a folder inside it, like ~/Desktop or ~/Documents"},
        {(root / "home/x.png").string(), capture, "permission_denied",
         (root / "home").string() +
             " is too broad to save into; choose a folder inside it, like ~/Desktop or "
             "~/Documents"},
        {(root / "MEDIA/x.png").string(), capture, "permission_denied",
         (root / "MEDIA").string() +
             " is too broad to save into; choose a folder inside it, like ~/Desktop or "
             "~/Documents"},
        {(root / "private/etc/x.png").string(), capture, "permission_denied",
         product + " never saves into " + (root / "private/etc").string() +
             ": it is a system, app or Library folder. Choose a folder like ~/Desktop or "
             "~/Documents"},
        {(home / "Library/x.png").string(), capture, "permission_denied",
         product + " never saves into ~/Library: it is a system, app or Library folder. Choose "
                   "a folder like ~/Desktop or ~/Documents"},
        {(captures / "sub/x.png").string(), capture, "permission_denied",
         product + " never saves into " + (captures / "sub").string() +
             ": it is a system, app or Library folder. Choose a folder like ~/Desktop or "
             "~/Documents"},
        {(home / ".config/x.png").string(), capture, "permission_denied",
         product + " never saves into hidden folders (~/.config)"},
        {(home / "Desktop/new/x.png").string(), capture, "invalid_argument",
         "The folder ~/Desktop/new doesn't exist; output_path's folder must exist already (it is "
         "never created)"},
        {(home / "Desktop/taken.png").string(), capture, "conflict",
         "~/Desktop/taken.png already exists; pass overwrite: true to replace it, or choose "
         "another name"},
        {(home / "Desktop/Report.kivvo").string(), capture, "permission_denied",
         "~/Desktop/Report.kivvo is not a plain file, so it can't be replaced"},
        {(home / "Documents/link").string(), capture, "permission_denied",
         "output_path is a symbolic link; give the real file or folder path"},
        {(home / "Desktop/shot").string(), capture, "invalid_argument",
         "capture saves .heic, .jpeg, .jpg, .png files; output_path ends in no extension"},
        {(home / "Desktop/shot.GIF").string(), capture, "invalid_argument",
         "capture saves .heic, .jpeg, .jpg, .png files; output_path ends in .gif"},
        {(home / "Desktop/.shot.png").string(), capture, "invalid_argument",
         "output_path's file name can't be hidden (start with '.'), contain ':' or be longer "
         "than 255 bytes"},
        {(home / "Desktop/a:b.png").string(), capture, "invalid_argument",
         "output_path's file name can't be hidden (start with '.'), contain ':' or be longer "
         "than 255 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        test::expectVornError([&] { policy.resolve({.path = c.path}, c.method); },
                              VornError::Code(c.code), c.message);
    }
    EXPECT_EQ(resolve((home / "Desktop/taken.png").string(), true).fileName, "taken.png");
}

TEST_F(SaveCopyPolicyTest, CopiesAResultUnderItsOwnOrTheGivenName) {
    const auto png = result("capture-1.png", "PNGBYTES");
    const auto kept = policy.write(png.string(), resolve((home / "Desktop").string()));
    EXPECT_EQ(kept, (SavedCopy{.path = (home / "Desktop/capture-1.png").string(),
                               .folder = (home / "Desktop").string()}));
    EXPECT_EQ(contentsOf(home / "Desktop/capture-1.png"), "PNGBYTES");

    const auto jpeg = result("capture-2.jpg", "JPEGBYTES");
    const auto named = policy.write(jpeg.string(), resolve((home / "Desktop/shot.JPEG").string()));
    EXPECT_EQ(named.path, (home / "Desktop/shot.JPEG").string());
    EXPECT_EQ(contentsOf(home / "Desktop/shot.JPEG"), "JPEGBYTES");

    std::ofstream(home / "Desktop/old.png") << "OLD";
    const auto destination = resolve((home / "Desktop/old.png").string(), true);
    const auto replaced = policy.write(png.string(), destination);
    EXPECT_EQ(replaced.overwritten, true);
    EXPECT_EQ(contentsOf(home / "Desktop/old.png"), "PNGBYTES");
    EXPECT_TRUE(temporaryFilesIn(home / "Desktop").empty());
}

TEST_F(SaveCopyPolicyTest, FailedCopiesLeaveNothingBehind) {
    const auto png = result("capture-1.png");
    const std::string product = ProductIdentity::name();
    const fs::path desktop = home / "Desktop";

    // A name taken between resolving and writing.
    const auto destination = resolve((desktop / "late.png").string());
    std::ofstream(desktop / "late.png") << "THEIRS";
    test::expectVornError([&] { policy.write(png.string(), destination); },
                          VornError::Code::conflict,
                          "~/Desktop/late.png already exists; pass overwrite: true to replace it, "
                          "or choose another name");
    EXPECT_EQ(contentsOf(desktop / "late.png"), "THEIRS");

    test::expectVornError(
        [&] { policy.write(png.string(), resolve((desktop / "shot.JPEG").string())); },
        VornError::Code::invalidArgument,
        "The result is a .png file, but output_path ends in .JPEG; match the format, or name a "
        "folder");

    const auto linked = result("capture-3.png");
    fs::create_hard_link(linked, root / "elsewhere.png");
    test::expectVornError([&] { policy.write(linked.string(), resolve(desktop.string())); },
                          VornError::Code::permissionDenied,
                          "The result file has other links; it was not copied");

    std::ofstream(root / "outside.png") << "x";
    test::expectVornError(
        [&] { policy.write((root / "outside.png").string(), resolve(desktop.string())); },
        VornError::Code::permissionDenied,
        "Only files " + product + " made in its agent captures folder are saved as copies");

    test::expectVornError(
        [&] { policy.write((captures / "sub").string(), resolve(desktop.string())); },
        VornError::Code::invalidArgument, ::testing::StartsWith("The result is not a single file"));

    std::ofstream(desktop / "folder.png") << "x";
    fs::remove(desktop / "folder.png");
    fs::create_directories(desktop / "folder.png");
    SaveCopyPolicy::Destination ontoFolder{
        .folder = desktop.string(), .fileName = "folder.png", .overwrite = true};
    test::expectVornError([&] { policy.write(png.string(), ontoFolder); },
                          VornError::Code::permissionDenied,
                          "~/Desktop/folder.png is not a plain file, so it was not replaced");

    EXPECT_TRUE(temporaryFilesIn(desktop).empty());
    EXPECT_FALSE(fs::exists(desktop / "capture-3.png"));
}

TEST_F(SaveCopyPolicyTest, AFolderSwappedForALinkAfterResolvingGetsNothing) {
    const auto png = result("capture-1.png");
    const fs::path target = home / "Documents" / "Shots";
    const fs::path elsewhere = root / "private" / "etc";
    fs::create_directories(target);
    const auto destination = resolve(target.string());

    fs::remove(target);
    fs::create_directory_symlink(elsewhere, target);
    test::expectVornError([&] { policy.write(png.string(), destination); },
                          VornError::Code::permissionDenied,
                          "~/Documents/Shots changed after it was checked; nothing was written");
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(SaveCopyPolicyTest, ShowsTheHomeFolderAsATilde) {
    EXPECT_EQ(policy.display(home.string()), "~");
    EXPECT_EQ(policy.display((home / "Desktop/x.png").string()), "~/Desktop/x.png");
    EXPECT_EQ(policy.display(home.string() + "2/x"), home.string() + "2/x");
}

TEST(SaveCopyPolicyStandardTest, RefusesTheLinuxSystemAndAppFolders) {
    struct FakeEnvironment final : platform::Environment {
        std::map<std::string, std::string> values{{"HOME", "/home/ada"}};
        std::optional<std::string> variable(const std::string& name) const override {
            const auto found = values.find(name);
            if (found == values.end()) return std::nullopt;
            return found->second;
        }
        std::map<std::string, std::string> variables() const override { return values; }
    } environment;
    const platform::UserFolders folders(environment);
    const auto policy = SaveCopyPolicy::standard("/home/ada/.local/share/Kivvo/agent-captures",
                                                 folders, environment, fs::path("/opt/kivvo"));
    std::vector<fs::path> refused{"/usr",
                                  "/bin",
                                  "/sbin",
                                  "/etc",
                                  "/var",
                                  "/dev",
                                  "/opt",
                                  "/boot",
                                  "/proc",
                                  "/sys",
                                  "/run",
                                  "/home/ada/.local/share",
                                  "/home/ada/.config",
                                  "/home/ada/.cache",
                                  ProductIdentity::supportDirectory(folders),
                                  "/opt/kivvo"};
    EXPECT_EQ(policy.refusedRoots, refused);
    EXPECT_EQ(policy.temporaryRoots, std::vector<fs::path>{"/tmp"});
    EXPECT_EQ(policy.volumeRoots.size(), 3u);
    EXPECT_EQ(policy.volumeRoots[0], "/media");
    EXPECT_EQ(policy.volumeRoots[1], "/mnt");
    EXPECT_TRUE(policy.volumeRoots[2].string().starts_with("/run/media/"));
    EXPECT_EQ(policy.homeDirectory, "/home/ada");

    EXPECT_NO_THROW(policy.checkFolder("/tmp"));
    EXPECT_THROW(policy.checkFolder("/usr/local"), VornError);
    EXPECT_THROW(policy.checkFolder("/mnt"), VornError);
    EXPECT_NO_THROW(policy.checkFolder(policy.volumeRoots[2].string() + "/Backup"));
}

TEST(SaveCopyValuesTest, OptionalFieldsStartAbsentAndStayOutOfTheJSON) {
    EXPECT_FALSE(SaveCopyRequest{}.overwrite);
    EXPECT_EQ(SavedCopy{}, (SavedCopy{.path = std::nullopt,
                                      .folder = "",
                                      .overwritten = std::nullopt,
                                      .skippedReason = std::nullopt,
                                      .errorCode = std::nullopt,
                                      .errorMessage = std::nullopt}));
    EXPECT_FALSE(SaveCopyPolicy::Destination{}.fileName);
    EXPECT_FALSE(SourcePathPolicy{}.allowedRoots);

    const SavedCopy skipped{.folder = "/home/ada/Desktop", .skippedReason = "no file"};
    EXPECT_EQ(skipped.toJSON().dump(),
              R"({"folder":"/home/ada/Desktop","skippedReason":"no file"})");

    const auto envelope = decodeJSON<SaveCopyEnvelope>(
        nlohmann::ordered_json::parse(R"({"target":"display","saveTo":{"path":"/x.png"}})"));
    EXPECT_EQ(envelope.saveTo, (SaveCopyRequest{.path = "/x.png"}));
    EXPECT_FALSE(decodeJSON<SaveCopyEnvelope>(nlohmann::ordered_json::object()).saveTo);
}

} // namespace
} // namespace vorn
