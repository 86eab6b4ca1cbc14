#include "VornAutomation/ClientIdentityResolver.hpp"
#include "VornAutomation/LiveProcessInspector.hpp"

#include <gtest/gtest.h>

#include "RunningCopy.hpp"

#include "Platform/Process/ProcessInfo.hpp"
#include "VornCore/Capture/CaptureFileNamer.hpp"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace vorn {
namespace {

// A process tree on paper: each process has an optional path and a parent.
class FakeProcessInspector final : public ProcessInspecting {
public:
    struct Process {
        std::optional<std::string> path;
        std::optional<std::int32_t> parent;
    };
    std::map<std::int32_t, Process> processes;
    std::map<std::string, BundleDescription> bundles;
    std::map<std::string, CodeSignature> bundleSignatures;
    bool running = true;
    mutable std::vector<std::int32_t> pathLookups;

    std::optional<std::string> executablePath(std::int32_t pid) const override {
        pathLookups.push_back(pid);
        const auto found = processes.find(pid);
        return found == processes.end() ? std::nullopt : found->second.path;
    }
    std::optional<std::int32_t> parentPID(std::int32_t pid) const override {
        const auto found = processes.find(pid);
        return found == processes.end() ? std::nullopt : found->second.parent;
    }
    std::optional<CodeSignature> codeSignature(std::int32_t) const override { return std::nullopt; }
    std::optional<BundleDescription> bundle(const std::string& path) const override {
        const auto found = bundles.find(path);
        if (found == bundles.end()) return std::nullopt;
        return found->second;
    }
    std::optional<CodeSignature> bundleCodeSignature(const std::string& path) const override {
        const auto found = bundleSignatures.find(path);
        if (found == bundleSignatures.end()) return std::nullopt;
        return found->second;
    }
    bool isRunning(const PeerCredentials&) const override { return running; }
    std::optional<std::string> executableDigest(std::int32_t pid) const override {
        return "digest-of-" + std::to_string(pid);
    }
};

const std::string ownBundleID = "org.kivvo.Studio";

// The tool inside our own bundle (100), started by a terminal app (90), started by a shell
// outside any bundle (80), started by init.
std::shared_ptr<FakeProcessInspector> terminalTree() {
    auto inspector = std::make_shared<FakeProcessInspector>();
    inspector->processes = {
        {100, {"/opt/Kivvo Studio.app/Contents/Helpers/kivvo", 90}},
        {90, {"/Applications/Terminal.app/Contents/MacOS/Terminal", 80}},
        {80, {"/bin/zsh", 1}},
    };
    inspector->bundles = {{"/opt/Kivvo Studio.app", {ownBundleID, "Kivvo Studio"}},
                          {"/Applications/Terminal.app", {"com.example.Terminal", "Terminal"}}};
    inspector->bundleSignatures = {
        {"/Applications/Terminal.app",
         CodeSignature{.identifier = "com.example.Terminal", .isAppleSigned = true}}};
    return inspector;
}

ClientIdentity resolve(std::shared_ptr<FakeProcessInspector> inspector, std::int32_t pid,
                       int maxDepth = 32) {
    const ClientIdentityResolver resolver(std::move(inspector), {ownBundleID}, maxDepth);
    return resolver.resolve({.pid = pid, .uid = 1000, .gid = 1000});
}

TEST(ClientIdentityResolverTest, SkipsOurOwnBundleAndAttributesTheTerminal) {
    auto inspector = terminalTree();
    const auto client = resolve(inspector, 100);
    EXPECT_EQ(client.executablePath, "/opt/Kivvo Studio.app/Contents/Helpers/kivvo");
    EXPECT_EQ(client.displayName, "Terminal");
    EXPECT_EQ(client.bundleIdentifier, "com.example.Terminal");
    EXPECT_EQ(client.bundlePath, "/Applications/Terminal.app");
    EXPECT_EQ(client.responsiblePID, 90);
    EXPECT_EQ(client.consentKey(), "bundle:com.example.Terminal@apple");
    // The peer's own path is asked once, not again for the walk's first step.
    EXPECT_EQ(std::count(inspector->pathLookups.begin(), inspector->pathLookups.end(), 100), 1);
}

TEST(ClientIdentityResolverTest, AnAppThatConnectsItselfIsItsOwnClient) {
    const auto client = resolve(terminalTree(), 90);
    EXPECT_EQ(client.responsiblePID, 90);
    EXPECT_EQ(client.displayName, "Terminal");
}

TEST(ClientIdentityResolverTest, DepthLimitsHowFarTheWalkGoes) {
    struct Case {
        int maxDepth;
        std::optional<std::int32_t> responsible;
    };
    const Case cases[] = {{0, std::nullopt}, {1, std::nullopt}, {2, 90}, {32, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxDepth);
        const auto client = resolve(terminalTree(), 100, c.maxDepth);
        EXPECT_EQ(client.responsiblePID, c.responsible);
        if (!c.responsible) {
            EXPECT_EQ(client.displayName, "kivvo");
            EXPECT_EQ(client.bundlePath, std::nullopt);
        }
    }
}

TEST(ClientIdentityResolverTest, APeerOutsideAnyBundleKeepsItsFileName) {
    auto inspector = terminalTree();
    const auto client = resolve(inspector, 80);
    EXPECT_EQ(client.displayName, "zsh");
    EXPECT_EQ(client.bundlePath, std::nullopt);
    EXPECT_EQ(client.consentKey(), "path:/bin/zsh");
    // Process 1 is never examined.
    EXPECT_EQ(std::count(inspector->pathLookups.begin(), inspector->pathLookups.end(), 1), 0);
}

TEST(ClientIdentityResolverTest, StopsWhereTheParentChainLoops) {
    auto inspector = std::make_shared<FakeProcessInspector>();
    inspector->processes = {{10, {"/bin/a", 11}}, {11, {"/bin/b", 10}}};
    const auto client = resolve(inspector, 10);
    EXPECT_EQ(client.bundlePath, std::nullopt);
    EXPECT_EQ(inspector->pathLookups, (std::vector<std::int32_t>{10, 11}));
}

TEST(ClientIdentityResolverTest, APeerThatExitedGetsItsBaseIdentity) {
    auto inspector = terminalTree();
    inspector->running = false;
    const auto client = resolve(inspector, 90);
    EXPECT_EQ(client.bundlePath, std::nullopt);
    EXPECT_EQ(client.displayName, "Terminal");
    EXPECT_EQ(client.executablePath, "/Applications/Terminal.app/Contents/MacOS/Terminal");
}

TEST(ClientIdentityResolverTest, APeerWithoutPathIsNamedByItsIdAndTheWalkGoesOn) {
    auto inspector = terminalTree();
    inspector->processes[100].path.reset();
    const auto client = resolve(inspector, 100);
    EXPECT_EQ(client.executablePath, std::nullopt);
    EXPECT_EQ(client.responsiblePID, 90);
    inspector->processes[90].parent.reset();
    inspector->bundles.erase("/Applications/Terminal.app");
    EXPECT_EQ(resolve(inspector, 100).displayName, "pid 100");
}

TEST(ClientIdentityResolverTest, ABundleWithoutIdentifierOrSignatureIsStillAttributed) {
    auto inspector = terminalTree();
    inspector->bundles["/Applications/Terminal.app"].identifier.reset();
    inspector->bundleSignatures.clear();
    const auto client = resolve(inspector, 100);
    EXPECT_EQ(client.responsiblePID, 90);
    EXPECT_EQ(client.bundleIdentifier, std::nullopt);
    EXPECT_EQ(client.bundleSignature, std::nullopt);
    EXPECT_EQ(client.consentKey(), "path:/Applications/Terminal.app");
}

TEST(ClientIdentityResolverTest, TheDigestIsThatOfTheProgramBehindTheKey) {
    // Attributed to the terminal: the key is the terminal's bundle, so its program's digest.
    EXPECT_EQ(resolve(terminalTree(), 100).executableDigest, "digest-of-90");
    // Outside any bundle the key is the peer's own path.
    EXPECT_EQ(resolve(terminalTree(), 80).executableDigest, "digest-of-80");

    auto pathless = terminalTree();
    pathless->processes[80].path.reset();
    EXPECT_EQ(resolve(pathless, 80).executableDigest, std::nullopt);
}

TEST(ClientIdentityResolverTest, FindsTheOutermostAppBundleOnAPath) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"/Applications/Outer.app/Contents/Helpers/Inner.app/Contents/MacOS/inner",
         "/Applications/Outer.app"},
        {"/Volumes/Disk/X.APP/Contents/MacOS/x", "/Volumes/Disk/X.APP"},
        {"/tmp/.app/x", std::nullopt},
        {"relative/Tool.app/x", "/relative/Tool.app"},
        {"//Applications//Tool.app/", "/Applications/Tool.app"},
        {"/usr/bin/kivvo", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [path, bundle] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ClientIdentityResolver::outermostAppBundle(path), bundle);
    }
}

TEST(LiveProcessInspectorTest, ResolvesThisTestProcess) {
    const ClientIdentityResolver resolver(std::make_shared<LiveProcessInspector>(), {}, 32);
    const auto client = resolver.resolve({.pid = ::getpid(), .uid = ::getuid(), .gid = ::getgid()});
    ASSERT_TRUE(client.executablePath.has_value());
    EXPECT_EQ(client.displayName, "VornAutomationTests");
    EXPECT_EQ(client.codeSignature, std::nullopt);
}

std::string fileDigest(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(file), {}};
    return CaptureFileNamer::shortHash(
        {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()}, 64);
}

TEST(LiveProcessInspectorTest, DigestsTheProgramRunningAtAPathAndTellsReplacementsApart) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("kivvo-digest-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto tool = folder / "tool";
    const auto inspector = std::make_shared<LiveProcessInspector>();
    const ClientIdentityResolver resolver(inspector, {}, 32);

    std::string first;
    {
        const test::RunningCopy running("/bin/sleep", tool, {"30"});
        const auto client = resolver.resolve({.pid = running.pid(), .uid = ::getuid()});
        ASSERT_EQ(client.executablePath, tool.string());
        first = fileDigest(tool);
        EXPECT_EQ(client.executableDigest, first);
        // Asked again, the unchanged file answers from memory with the same digest.
        EXPECT_EQ(inspector->executableDigest(running.pid()), first);
    }
    {
        const test::RunningCopy running("/usr/bin/tail", tool, {"-f", "/dev/null"});
        const auto client = resolver.resolve({.pid = running.pid(), .uid = ::getuid()});
        ASSERT_EQ(client.consentKey(), "path:" + tool.string());
        EXPECT_EQ(client.executableDigest, fileDigest(tool));
        EXPECT_NE(client.executableDigest, first);
    }
    EXPECT_EQ(inspector->executableDigest(-1), std::nullopt);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace vorn
