#include "VornCapture/ScreenCapturePermission.hpp"
#include "VornCapture/ScreenRecordingSignature.hpp"

#include "Platform/Environment/FakeEnvironment.hpp"
#include "Platform/Folders/UserFolders.hpp"
#include "Platform/TemporaryFolder.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sys/stat.h>

namespace vorn {
namespace {

using platform::TemporaryFolder;

class FakeHistory final : public PermissionRequestHistory {
public:
    bool requested = false;
    mutable std::vector<std::string> calls;
    bool hasRequested() const override {
        calls.push_back("history");
        return requested;
    }
    void markRequested() override { requested = true; }
};

TEST(ScreenCapturePermissionTest, ResolvesThreeValues) {
    FakeHistory history;
    auto check = [&](bool answer) {
        return [&history, answer] {
            history.calls.push_back("check");
            return answer;
        };
    };
    EXPECT_EQ(ScreenCaptureAccess::status(history, check(true)), ScreenCapturePermission::granted);
    EXPECT_EQ(history.calls, (std::vector<std::string>{"check", "history"}));
    EXPECT_EQ(ScreenCaptureAccess::status(history, check(false)),
              ScreenCapturePermission::notDetermined);
    EXPECT_FALSE(ScreenCaptureAccess::request(history, [] { return false; }));
    EXPECT_TRUE(history.requested);
    EXPECT_EQ(ScreenCaptureAccess::status(history, check(false)), ScreenCapturePermission::denied);
    EXPECT_EQ(rawValue(ScreenCapturePermission::notDetermined), "notDetermined");
    EXPECT_FALSE(screenCapturePermissionFromRawValue("maybe"));
}

TEST(ScreenCaptureConfirmationTest, ConfirmsUntilAPermissionFailure) {
    ScreenCaptureConfirmation confirmation;
    EXPECT_FALSE(confirmation.allowsCapture([] { return false; }));
    confirmation.confirm();
    EXPECT_TRUE(confirmation.allowsCapture([] { return false; }));
    confirmation.note(VornError::windowNotFound(3));
    EXPECT_TRUE(confirmation.isConfirmed());
    confirmation.note(VornError::permissionDenied("No."));
    EXPECT_FALSE(confirmation.allowsCapture([] { return false; }));
    EXPECT_TRUE(confirmation.allowsCapture([] { return true; }));
}

TEST(UserDefaultsPermissionRequestHistoryTest, StoresTheFlagBesideOtherSettings) {
    TemporaryFolder folder;
    const auto file = folder.path() / "domain" / "settings.json";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << R"({"KivvoFilmMode":true})";
    UserDefaultsPermissionRequestHistory history("com.x.screenCapture.requested", file);
    EXPECT_FALSE(history.hasRequested());
    history.markRequested();
    EXPECT_TRUE(history.hasRequested());
    std::ifstream in(file);
    const auto json = nlohmann::ordered_json::parse(in);
    EXPECT_EQ(json["KivvoFilmMode"], true);
    EXPECT_EQ(json["com.x.screenCapture.requested"], true);
    EXPECT_TRUE(
        UserDefaultsPermissionRequestHistory::defaultKey().ends_with(".screenCapture.requested"));
}

TEST(UserDefaultsPermissionRequestHistoryTest, KeepsTheAppsRecordsInTheGivenUserFolders) {
    TemporaryFolder folder;
    const platform::UserFolders folders(platform::FakeEnvironment{
        {"HOME", "/home/ada"},
        {"XDG_CONFIG_HOME", (folder.path() / "config").string()},
        {"XDG_DATA_HOME", (folder.path() / "data").string()},
    });
    UserDefaultsPermissionRequestHistory history("requested", folders);
    history.markRequested();
    std::ifstream in(folder.path() / "config" / ProductIdentity::bundleIdentifier() /
                     "settings.json");
    EXPECT_EQ(nlohmann::ordered_json::parse(in)["requested"], true);
    EXPECT_EQ(ScreenRecordingSignatureTracker::defaultFileURL(folders),
              folder.path() / "data" / ProductIdentity::name() / "screen-recording-signature.json");
}

class FakeSigner final : public SigningIdentityReading {
public:
    std::optional<std::string> hash = "0aff";
    mutable int reads = 0;
    std::optional<std::string> currentCDHash() const override {
        ++reads;
        return hash;
    }
};

Date at(std::int64_t seconds) { return Date{} + std::chrono::seconds(seconds); }

TEST(ScreenRecordingSignatureTrackerTest, RecordsTheFirstSuccessUnderEachSignature) {
    TemporaryFolder folder;
    const auto file = folder.path() / "support" / "screen-recording-signature.json";
    auto signer = std::make_shared<FakeSigner>();
    Date now = at(1'700'000'000);
    ScreenRecordingSignatureTracker tracker(file, signer, [&] { return now; });
    EXPECT_FALSE(tracker.lastGood());
    tracker.recordSuccess();
    std::ifstream first(file);
    std::string text((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, R"({"cdhash":"0aff","recordedAt":"2023-11-14T22:13:20Z"})");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    now = at(1'800'000'000);
    tracker.recordSuccess(); // same signature: the first time stays
    EXPECT_EQ(tracker.lastGood()->recordedAt, at(1'700'000'000));
    EXPECT_EQ(signer->reads, 1);

    auto resigned = std::make_shared<FakeSigner>();
    resigned->hash = "beef";
    ScreenRecordingSignatureTracker later(file, resigned, [&] { return now; });
    later.recordSuccess();
    EXPECT_EQ(later.lastGood(), (LastGoodSignature{"beef", at(1'800'000'000)}));
}

TEST(ScreenRecordingSignatureTrackerTest, IgnoresBadRecordsAndMissingSignatures) {
    TemporaryFolder folder;
    const auto file = folder.path() / "screen-recording-signature.json";
    for (const char* text : {R"({"cdhash":"aa"})", R"({"cdhash":"aa","recordedAt":"yesterday"})"}) {
        std::ofstream(file) << text;
        ScreenRecordingSignatureTracker tracker(file, std::make_shared<FakeSigner>());
        EXPECT_FALSE(tracker.lastGood()) << text;
    }
    std::filesystem::remove(file);
    auto unsigned_ = std::make_shared<FakeSigner>();
    unsigned_->hash.reset();
    ScreenRecordingSignatureTracker tracker(file, unsigned_);
    tracker.recordSuccess();
    tracker.recordSuccess();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(unsigned_->reads, 1);
}

TEST(LiveSigningIdentityTest, HashesTheExecutable) {
    TemporaryFolder folder;
    const auto file = folder.path() / "program";
    std::ofstream(file, std::ios::binary) << "abc";
    EXPECT_EQ(LiveSigningIdentity(file).currentCDHash(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_FALSE(LiveSigningIdentity(folder.path() / "missing").currentCDHash());
    EXPECT_EQ(LiveSigningIdentity().currentCDHash()->size(), 64u);
}

} // namespace
} // namespace vorn
