#pragma once

#include "Platform/Process/ProcessInfo.hpp"

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vorn::test {

// A copy of a system program running from a folder of the test's own, stopped at the end.
class RunningCopy {
public:
    RunningCopy(const std::filesystem::path& source, const std::filesystem::path& target,
                std::vector<std::string> arguments) {
        std::filesystem::remove(target);
        std::filesystem::copy_file(source, target);
        std::vector<char*> argv;
        std::string name = target.string();
        argv.push_back(name.data());
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::execv(name.c_str(), argv.data());
            ::_exit(127);
        }
        // The path changes from ours to the copy's once the child has exec'd.
        for (int i = 0; i < 500 && platform::ProcessInfo::executablePath(m_pid) != name; ++i)
            ::usleep(10'000);
    }
    ~RunningCopy() {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

} // namespace vorn::test
