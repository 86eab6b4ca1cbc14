#include "Platform/Process/ProcessInfo.hpp"

#include <gtest/gtest.h>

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
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(ProcessInfo::isRunning(child));
    EXPECT_EQ(ProcessInfo::executablePath(child), std::nullopt);
    EXPECT_EQ(ProcessInfo::parentPID(child), std::nullopt);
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
