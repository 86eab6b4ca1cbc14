#include "VornAutomation/LiveProcessInspector.hpp"

#include "AgentSocketTestSupport.hpp"
#include "RunningCopy.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include "Platform/Process/ProcessInfo.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;
namespace ProcessInfo = platform::ProcessInfo;

const std::string interop = KIVVO_AGENT_INTEROP_DIR;

bool hasProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A shell as a launcher starts it from `entry`, or as a plain one without. A process's environ
// holds only what it started with, so the variables go to the shell's exec, and the exec keeps
// the id that GIO_LAUNCHED_DESKTOP_FILE_PID names. `commands` holds no single quotes.
std::string launchedShell(const std::optional<fs::path>& entry, const std::string& commands) {
    const std::string environment =
        entry ? "GIO_LAUNCHED_DESKTOP_FILE=\"" + entry->string() +
                    "\" GIO_LAUNCHED_DESKTOP_FILE_PID=$$"
              : "-u GIO_LAUNCHED_DESKTOP_FILE -u GIO_LAUNCHED_DESKTOP_FILE_PID";
    // The trailing commands keep the shell from exec'ing the last one in its own place.
    return "exec env " + environment + " /bin/sh -c '" + commands + "; status=$?; exit $status'";
}

std::string runAndRead(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (const auto count = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, count);
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return out;
}

// A shell started through popen whose long-running process `stop` is killed at the end, so a
// failed assertion never leaves the test waiting on it.
class ShellPipe {
public:
    explicit ShellPipe(const std::string& command) : m_pipe(::popen(command.c_str(), "r")) {}
    ~ShellPipe() {
        if (stop > 0) ::kill(stop, SIGKILL);
        ::pclose(m_pipe);
    }
    ShellPipe(const ShellPipe&) = delete;
    ShellPipe& operator=(const ShellPipe&) = delete;

    // The first number the shell prints; it becomes `stop`.
    std::int32_t readPID() {
        std::int32_t pid = 0;
        if (std::fscanf(m_pipe, "%d", &pid) == 1) stop = pid;
        return pid;
    }

    std::int32_t stop = 0;

private:
    FILE* m_pipe;
};

class LiveProcessTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!hasProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    }

    fs::path writeEntry(const std::string& id, const std::string& text) const {
        return xdg.write(fs::path("data") / "applications" / (id + ".desktop"), text);
    }

    // A resolver that looks no further than the client and its shell, so the test's own
    // ancestors (a terminal that a launcher started, say) cannot be attributed.
    std::shared_ptr<const ClientIdentityResolver> resolver() const {
        return std::make_shared<const ClientIdentityResolver>(
            std::make_shared<LiveProcessInspector>(LiveProcessInspector::Options{
                .applicationFolders = {xdg.path() / "data" / "applications"},
                .installPrefix = std::nullopt}),
            std::set<std::string, std::less<>>{}, 2);
    }

    platform::TemporaryFolder xdg;
};

TEST_F(LiveProcessTreeTest, AttributesAClientToTheDesktopEntryItsShellWasLaunchedFrom) {
    const auto entry = writeEntry("org.example.Term", "[Desktop Entry]\n"
                                                      "Type=Application\n"
                                                      "Name[de]=Beispielterminal\n"
                                                      "Name=Example Terminal\n"
                                                      "Exec=term\n");
    struct Case {
        std::optional<fs::path> entry;
        bool attributed;
    };
    for (const auto& c : {Case{entry, true}, Case{std::nullopt, false}}) {
        SCOPED_TRACE(c.attributed);
        test::RunningServer running({}, resolver());
        const auto output = nlohmann::ordered_json::parse(runAndRead(launchedShell(
            c.entry, "python3 " + interop + "/identity_client.py " + running.socketPath.string())));
        const auto client = decodeJSON<ClientIdentity>(output["reply"]["result"]);
        const auto python = output["pid"].get<std::int32_t>();
        const auto shell = output["parent"].get<std::int32_t>();
        EXPECT_EQ(client.pid, python);
        ASSERT_TRUE(client.executablePath);
        EXPECT_TRUE(fs::path(*client.executablePath).filename().string().starts_with("python3"));
        if (c.attributed) {
            EXPECT_EQ(client.displayName, "Example Terminal");
            EXPECT_EQ(client.bundleIdentifier, "org.example.Term");
            EXPECT_EQ(client.bundlePath, entry.string());
            EXPECT_EQ(client.responsiblePID, shell);
            EXPECT_EQ(client.consentKey(), "path:" + entry.string());
        } else {
            EXPECT_EQ(client.displayName, fs::path(*client.executablePath).filename().string());
            EXPECT_EQ(client.bundlePath, std::nullopt);
            EXPECT_EQ(client.responsiblePID, std::nullopt);
            EXPECT_EQ(client.consentKey(), "path:" + *client.executablePath);
        }
    }
}

// Forwards to the live inspector, but stops the peer the moment a bundle is found for it.
class PeerStoppingInspector final : public ProcessInspecting {
public:
    explicit PeerStoppingInspector(LiveProcessInspector::Options options)
        : m_live(std::move(options)) {}

    std::int32_t stopped = 0;

    std::optional<std::string> executablePath(std::int32_t pid) const override {
        return m_live.executablePath(pid);
    }
    std::optional<std::int32_t> parentPID(std::int32_t pid) const override {
        return m_live.parentPID(pid);
    }
    std::optional<CodeSignature> codeSignature(std::int32_t pid) const override {
        return m_live.codeSignature(pid);
    }
    std::optional<BundleDescription> bundle(const std::string& path) const override {
        if (stopped > 0) {
            ::kill(stopped, SIGKILL);
            // Gone once it is a zombie or reaped: either way it has no start time left.
            test::eventually([&] { return !ProcessInfo::startTime(stopped); });
        }
        return m_live.bundle(path);
    }
    std::optional<CodeSignature> bundleCodeSignature(const std::string& path) const override {
        return m_live.bundleCodeSignature(path);
    }
    bool isRunning(const PeerCredentials& peer) const override { return m_live.isRunning(peer); }
    std::optional<std::string> appBundlePath(std::int32_t pid,
                                             const std::string& path) const override {
        return m_live.appBundlePath(pid, path);
    }

private:
    LiveProcessInspector m_live;
};

TEST_F(LiveProcessTreeTest, APeerThatExitsDuringResolutionGetsItsBaseIdentity) {
    const auto entry = writeEntry("org.example.Term", "[Desktop Entry]\nName=Example Terminal\n");
    // The shell waits on a python3 that sleeps until it is killed; its id comes out first.
    const auto script = xdg.write("sleeper.py", "import os, time\n"
                                                "print(os.getpid(), flush=True)\n"
                                                "time.sleep(600)\n");
    ShellPipe shell(launchedShell(entry, "python3 " + script.string()));
    const auto python = shell.readPID();
    ASSERT_GT(python, 0);
    const PeerCredentials peer{.pid = python,
                               .uid = ::getuid(),
                               .gid = ::getgid(),
                               .auditToken = std::nullopt,
                               .startTime = ProcessInfo::startTime(python)};
    ASSERT_TRUE(peer.startTime);

    auto inspector = std::make_shared<PeerStoppingInspector>(
        LiveProcessInspector::Options{.applicationFolders = {}, .installPrefix = std::nullopt});
    const ClientIdentityResolver resolver(inspector, {}, 2);
    const auto attributed = resolver.resolve(peer);
    EXPECT_EQ(attributed.bundlePath, entry.string());

    inspector->stopped = python;
    const auto base = resolver.resolve(peer);
    EXPECT_EQ(base.bundlePath, std::nullopt);
    EXPECT_EQ(base.responsiblePID, std::nullopt);
    EXPECT_EQ(base.displayName, attributed.executablePath
                                    ? fs::path(*attributed.executablePath).filename().string()
                                    : "");
}

TEST_F(LiveProcessTreeTest, ACliInOurInstallPrefixIsNeverAttributedItself) {
    const auto entry = writeEntry("org.example.Term", "[Desktop Entry]\nName=Example Terminal\n");
    const auto prefix = xdg.path() / "prefix";
    const auto cli = prefix / "bin" / ProductIdentity::cliName();
    fs::create_directories(cli.parent_path());
    fs::copy_file("/bin/sleep", cli);
    // exec keeps the shell's id, so the launch names the tool itself.
    ShellPipe shell("echo $$; exec env GIO_LAUNCHED_DESKTOP_FILE=\"" + entry.string() +
                    "\" GIO_LAUNCHED_DESKTOP_FILE_PID=$$ \"" + cli.string() + "\" 600");
    const auto tool = shell.readPID();
    ASSERT_GT(tool, 0);
    test::eventually([&] { return ProcessInfo::executablePath(tool) == cli.string(); });

    const LiveProcessInspector plain;
    EXPECT_EQ(plain.appBundlePath(tool, cli.string()), entry.string());
    const LiveProcessInspector ours(
        LiveProcessInspector::Options{.applicationFolders = {}, .installPrefix = prefix});
    EXPECT_EQ(ours.appBundlePath(tool, cli.string()), std::nullopt);
    // Anything else in the prefix's programs folder is not ours.
    EXPECT_EQ(ours.appBundlePath(tool, (prefix / "bin" / "other").string()), entry.string());
}

TEST_F(LiveProcessTreeTest, DescribesOnlyDesktopEntriesAsApps) {
    const auto entry = writeEntry("org.example.Editor", "[Desktop Entry]\nName=Editor\n");
    const LiveProcessInspector inspector(LiveProcessInspector::Options{
        .applicationFolders = {xdg.path() / "missing", entry.parent_path()},
        .installPrefix = std::nullopt});
    EXPECT_EQ(inspector.bundle(entry.string()),
              (BundleDescription{.identifier = "org.example.Editor", .name = "Editor"}));
    // Folders and other files are not desktop entries.
    EXPECT_EQ(inspector.bundle(entry.parent_path().string()), std::nullopt);
    EXPECT_EQ(inspector.bundle("/Applications/Tool.app"), std::nullopt);
}

TEST(LiveProcessInspectorRunningTest, OnlyTheProcessThatStartedThenCountsAsRunning) {
    const LiveProcessInspector inspector;
    const auto started = ProcessInfo::startTime(::getpid());
    ASSERT_TRUE(started);
    PeerCredentials self{.pid = ::getpid(), .uid = ::getuid(), .gid = ::getgid()};
    EXPECT_TRUE(inspector.isRunning(self));
    self.startTime = started;
    EXPECT_TRUE(inspector.isRunning(self));
    EXPECT_EQ(self.processKey(), std::to_string(::getpid()) + "." + std::to_string(*started));
    // A later process under the same id started at another time.
    self.startTime = *started + 1;
    EXPECT_FALSE(inspector.isRunning(self));
}

TEST(LiveProcessInspectorRunningTest, ADeletedProgramHasNoPath) {
    platform::TemporaryFolder folder;
    const auto program = folder.path() / "tool";
    const test::RunningCopy running("/bin/sleep", program, {"30"});
    const LiveProcessInspector inspector;
    ASSERT_EQ(inspector.executablePath(running.pid()), program.string());
    fs::remove(program);
    EXPECT_EQ(inspector.executablePath(running.pid()), std::nullopt);
    const ClientIdentityResolver resolver(std::make_shared<LiveProcessInspector>(), {}, 1);
    const auto client = resolver.resolve({.pid = running.pid(), .uid = ::getuid()});
    EXPECT_EQ(client.displayName, "pid " + std::to_string(running.pid()));
    EXPECT_EQ(client.consentKey(), "pid:" + std::to_string(running.pid()));
}

} // namespace
} // namespace vorn
