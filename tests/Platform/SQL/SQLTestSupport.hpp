#pragma once

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Platform/SQL/SQLError.hpp"
#include "Platform/SQL/SQLPool.hpp"
#include "Platform/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace vorn::platform::testing {

// A database in a fresh folder, with a work pool of the test's own.
class SQLTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return folder.path() / "data" / "test.sqlite"; }

    std::unique_ptr<SQLPool> open(SQLConfiguration configuration = {.label = "test"}) {
        return std::make_unique<SQLPool>(file(), std::move(configuration), work.executor());
    }

    template <class T>
    T wait(asio::awaitable<T> awaitable) {
        return blockingWait(work.executor(), std::move(awaitable));
    }

    TemporaryFolder folder;
    WorkPool work{4};
};

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// SQLite's own shell, read-only on `file`, running each command (SQL or a dot-command) in turn;
// what it printed, or none when the shell is missing.
inline std::optional<std::string> runShell(const std::filesystem::path& file,
                                           const std::vector<std::string>& commands) {
    const std::string shell = KIVVO_SQLITE3_SHELL;
    if (shell.empty() || !std::filesystem::exists(shell)) return std::nullopt;
    std::string command = shell + " -readonly '" + file.string() + "'";
    for (const auto& each : commands) {
        std::string quoted;
        for (const char c : each) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += " '" + quoted + "'";
    }
    command += " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string output;
    std::array<char, 4096> buffer{};
    while (const auto read = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), read);
    ::pclose(pipe);
    return output;
}

} // namespace vorn::platform::testing
