#include "Platform/Logging/Loggers.hpp"

#include "Platform/Logging/PrivateValue.hpp"

#include <gtest/gtest.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <sstream>
#include <thread>
#include <vector>

namespace vorn::platform {
namespace {

class LoggersTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(m_lines);
        sink->set_pattern("%n|%l|%v");
        setLogDestination(sink);
    }
    void TearDown() override {
        setLogDestination(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    }
    std::string lines() const { return m_lines.str(); }

private:
    std::ostringstream m_lines;
};

TEST_F(LoggersTest, NamesEachCategoryUnderItsSubsystem) {
    const auto capture = categoryLogger("com.example.app", "Capture");
    EXPECT_EQ(capture->name(), "com.example.app:Capture");
    EXPECT_EQ(categoryLogger("com.example.app", "Capture"), capture);
    EXPECT_NE(categoryLogger("com.example.app.dev", "Capture"), capture);

    capture->info("took display {}", 1);
    EXPECT_EQ(lines(), "com.example.app:Capture|info|took display 1\n");
}

TEST_F(LoggersTest, MasksPrivateValuesInLogLines) {
    categoryLogger("com.example.app", "Library")
        ->warn("could not open {}", privateValue(std::string("/home/ada/secret.png")));
    EXPECT_EQ(lines(), "com.example.app:Library|warning|could not open <private>\n");
}

TEST_F(LoggersTest, LogsFromManyThreadsWhileTheDestinationChanges) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([i] {
            const auto logger = categoryLogger("com.example.app", "Worker" + std::to_string(i % 2));
            for (int n = 0; n < 100; ++n) logger->info("line {}", n);
        });
    std::ostringstream other;
    setLogDestination(std::make_shared<spdlog::sinks::ostream_sink_mt>(other));
    for (auto& thread : threads) thread.join();
    categoryLogger("com.example.app", "Worker0")->info("last");
    EXPECT_NE(other.str().find("last"), std::string::npos);
}

} // namespace
} // namespace vorn::platform
