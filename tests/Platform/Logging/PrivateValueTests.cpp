#include "Platform/Logging/PrivateValue.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vorn::platform {
namespace {

// Restores the process-wide switch so that tests do not leak it into each other.
class PrivateValueTest : public ::testing::Test {
protected:
    void TearDown() override { setPrivateValuesRevealed(false); }
};

TEST_F(PrivateValueTest, MasksEveryKindOfValueByDefault) {
    const std::string title = "Bank statement.pdf";
    EXPECT_EQ(fmt::format("saved {}", privateValue(title)), "saved <private>");
    EXPECT_EQ(fmt::format("{}", privateValue("typed text")), "<private>");
    EXPECT_EQ(fmt::format("{:>8.2f}", privateValue(3.14159)), "<private>");
    EXPECT_EQ(fmt::format("{}", privateValue(std::filesystem::path("/home/ada").string())),
              "<private>");
}

TEST_F(PrivateValueTest, WritesTheValueWithItsFormatWhenRevealed) {
    setPrivateValuesRevealed(true);
    const std::string title = "Bank statement.pdf";
    EXPECT_EQ(fmt::format("saved {}", privateValue(title)), "saved Bank statement.pdf");
    EXPECT_EQ(fmt::format("{}", privateValue("typed text")), "typed text");
    EXPECT_EQ(fmt::format("{:>8.2f}", privateValue(3.14159)), "    3.14");
}

TEST_F(PrivateValueTest, LeavesUnwrappedIdentifiersAlone) {
    EXPECT_EQ(fmt::format("capture {} of {}", 42, privateValue("secret")),
              "capture 42 of <private>");
}

} // namespace
} // namespace vorn::platform
