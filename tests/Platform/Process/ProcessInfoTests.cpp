#include "Platform/Process/ProcessInfo.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace vorn::platform {
namespace {

TEST(ProcessInfoTest, ReadsOurOwnExecutableAndParent) {
    const auto path = ProcessInfo::executablePath(::getpid());
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(std::filesystem::path(*path), std::filesystem::canonical("/proc/self/exe"));
    EXPECT_EQ(ProcessInfo::parentPID(::getpid()), ::getppid());
    EXPECT_TRUE(ProcessInfo::isRunning(::getpid()));
}

TEST(ProcessInfoTest, KnowsNothingOfAProcessThatHasExited) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    // Exited but not reaped: the id still answers kill, yet the process runs no more.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    EXPECT_EQ(ProcessInfo::startTime(child), std::nullopt);
    EXPECT_EQ(ProcessInfo::executablePath(child), std::nullopt);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(ProcessInfo::isRunning(child));
    EXPECT_EQ(ProcessInfo::executablePath(child), std::nullopt);
    EXPECT_EQ(ProcessInfo::parentPID(child), std::nullopt);
    EXPECT_EQ(ProcessInfo::startTime(child), std::nullopt);
    EXPECT_EQ(ProcessInfo::environmentVariable(child, "PATH"), std::nullopt);
}

TEST(ProcessInfoTest, ReadsTheStartTimeAfterACommandNameWithParentheses) {
    // The name ") 1 2" would shift every field of a parser that split at the first ")".
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl("/bin/sh", ") 1 2", "-c", "exec 0<&-; read x", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto started = ProcessInfo::startTime(child);
    const auto own = ProcessInfo::startTime(::getpid());
    ASSERT_TRUE(started && own);
    // Ticks after boot: the child cannot have started before us.
    EXPECT_GE(*started, *own);
    EXPECT_EQ(ProcessInfo::parentPID(child), ::getpid());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(ProcessInfoTest, ReadsOneVariableOfAnotherProcesssEnvironment) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char* const argv[] = {const_cast<char*>("sleep"), const_cast<char*>("30"), nullptr};
        char* const envp[] = {const_cast<char*>("KIVVO_EMPTY="), const_cast<char*>("KIVVO_A=one=1"),
                              const_cast<char*>("KIVVO_AB=two"), nullptr};
        ::execve("/bin/sleep", argv, envp);
        ::_exit(127);
    }
    for (int i = 0;
         i < 500 && ProcessInfo::executablePath(child) == ProcessInfo::executablePath(::getpid());
         ++i)
        ::usleep(10'000);
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"KIVVO_A", "one=1"},    {"KIVVO_AB", "two"},    {"KIVVO_EMPTY", ""},
        {"KIVVO", std::nullopt}, {"PATH", std::nullopt},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ProcessInfo::environmentVariable(child, name), value);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(ProcessInfoTest, AProgramDeletedWhileItRunsHasNoPath) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("kivvo-deleted-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto program = folder / "tool";
    std::filesystem::copy_file("/bin/sleep", program,
                               std::filesystem::copy_options::overwrite_existing);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(program.c_str(), "tool", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 500 && ProcessInfo::executablePath(child) != program.string(); ++i)
        ::usleep(10'000);
    EXPECT_EQ(ProcessInfo::executablePath(child), program.string());
    std::filesystem::remove_all(folder);
    EXPECT_EQ(ProcessInfo::executablePath(child), std::nullopt);
    // The process itself still runs.
    EXPECT_TRUE(ProcessInfo::startTime(child));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST(ProcessInfoTest, RefusesIdsThatNameNoSingleProcess) {
    for (const std::int32_t pid : {0, -1}) {
        SCOPED_TRACE(pid);
        EXPECT_FALSE(ProcessInfo::isRunning(pid));
        EXPECT_EQ(ProcessInfo::executablePath(pid), std::nullopt);
        EXPECT_EQ(ProcessInfo::parentPID(pid), std::nullopt);
    }
}

TEST(ProcessInfoTest, SeesInitRunningEvenWhenItBelongsToAnotherUser) {
    EXPECT_TRUE(ProcessInfo::isRunning(1));
    EXPECT_EQ(ProcessInfo::parentPID(1), 0);
}

} // namespace
} // namespace vorn::platform
