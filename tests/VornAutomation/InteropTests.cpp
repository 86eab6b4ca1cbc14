#include "AgentSocketTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vorn {
namespace {

const std::string interop = KIVVO_AGENT_INTEROP_DIR;

bool hasProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<std::string> sortedLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(InteropTest, APythonClientPlaysItsTranscriptsAgainstTheServer) {
    if (!hasProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    test::RunningServer running;
    const std::string command =
        "python3 " + interop + "/server_transcript.py " + running.socketPath.string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(InteropTest, SocatPlaysATranscriptAgainstTheServer) {
    if (!hasProgram("socat")) GTEST_SKIP() << "socat is not installed (scripts/setup installs it)";
    test::RunningServer running;
    const auto output = running.folder.path() / "socat.out";
    // -t: after its input ends, socat waits for the server to answer and close.
    const std::string command = "socat -t 30 - UNIX-CONNECT:" + running.socketPath.string() +
                                " < " + interop + "/transcript.socat.in > " + output.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Requests run at once and may answer in any order.
    EXPECT_EQ(sortedLines(output), sortedLines(interop + "/transcript.socat.out"));
}

} // namespace
} // namespace vorn
