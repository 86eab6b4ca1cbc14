#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn::testing {

// A window for ScreenTestClient to map.
struct TestWindow {
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;
    std::uint32_t colour = 0;    // 0xRRGGBB
    std::string type = "normal"; // normal, dialog, dock or override
};

// Runs ScreenTestClient (built beside the suites) with some windows and talks to it over its
// standard input and output. The client is stopped when this object goes.
class TestClient {
public:
    explicit TestClient(const std::vector<TestWindow>& windows) {
        std::vector<std::string> args{KIVVO_SCREEN_TEST_CLIENT};
        for (const auto& w : windows) {
            char colour[8];
            std::snprintf(colour, sizeof colour, "%06x", w.colour);
            for (const auto& arg :
                 {std::string("--window"), w.title, std::to_string(w.x), std::to_string(w.y),
                  std::to_string(w.width), std::to_string(w.height), std::string(colour), w.type})
                args.push_back(arg);
        }
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
        m_pid = fork();
        if (m_pid < 0) throw std::runtime_error("fork failed");
        if (m_pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            std::vector<char*> argv;
            for (auto& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
        for (;;) {
            const auto line = readLine(std::chrono::seconds(20));
            if (!line) throw std::runtime_error("the test client did not get ready");
            if (*line == "ready") break;
            std::istringstream words(*line);
            std::string word, title;
            std::uint32_t id = 0;
            words >> word >> title >> id;
            if (word == "window") m_ids[title] = id;
        }
    }

    ~TestClient() {
        send("quit");
        close(m_in);
        close(m_out);
        int status = 0;
        for (int i = 0; i < 50; ++i) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) return;
            usleep(20000);
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
    }

    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    pid_t pid() const { return m_pid; }
    std::uint32_t id(const std::string& title) const { return m_ids.at(title); }

    void send(const std::string& command) {
        const std::string line = command + "\n";
        [[maybe_unused]] const auto written = write(m_in, line.data(), line.size());
    }

    // Sends a command and waits for the answer line that starts with `answer`.
    void command(const std::string& command, const std::string& answer) {
        send(command);
        if (!waitFor(answer)) throw std::runtime_error("no answer \"" + answer + "\"");
    }

    // Waits for a line starting with `prefix`; the lines read on the way are kept in `lines`.
    bool waitFor(const std::string& prefix,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            const auto line = readLine(left);
            if (!line) return false;
            lines.push_back(*line);
            if (line->rfind(prefix, 0) == 0) return true;
        }
    }

    std::vector<std::string> lines;

private:
    std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const auto newline = m_buffer.find('\n'); newline != std::string::npos) {
                std::string line = m_buffer.substr(0, newline);
                m_buffer.erase(0, newline + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd fd{m_out, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[512];
            const ssize_t n = read(m_out, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
    std::map<std::string, std::uint32_t> m_ids;
};

// Skips the calling test when no X display is there to test against.
#define KIVVO_REQUIRE_DISPLAY()                                                                    \
    do {                                                                                           \
        const char* display = std::getenv("DISPLAY");                                              \
        if (display == nullptr || *display == '\0')                                                \
            GTEST_SKIP() << "needs an X11 display: DISPLAY is not set (scripts/test and "          \
                            "scripts/with-display provide one)";                                   \
    } while (false)

} // namespace vorn::testing
