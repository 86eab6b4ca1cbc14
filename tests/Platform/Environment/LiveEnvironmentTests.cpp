#include "Platform/Environment/LiveEnvironment.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vorn::platform {
namespace {

// The test process is single-threaded here, so changing its environment is safe.
class LiveEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("KIVVO_ENVIRONMENT_TEST", "a=b", 1);
        ::setenv("KIVVO_ENVIRONMENT_EMPTY", "", 1);
        ::unsetenv("KIVVO_ENVIRONMENT_UNSET");
    }
    void TearDown() override {
        ::unsetenv("KIVVO_ENVIRONMENT_TEST");
        ::unsetenv("KIVVO_ENVIRONMENT_EMPTY");
    }
    LiveEnvironment environment;
};

TEST_F(LiveEnvironmentTest, ReadsOneVariableKeepingEmptyValues) {
    EXPECT_EQ(environment.variable("KIVVO_ENVIRONMENT_TEST"), "a=b");
    EXPECT_EQ(environment.variable("KIVVO_ENVIRONMENT_EMPTY"), "");
    EXPECT_EQ(environment.variable("KIVVO_ENVIRONMENT_UNSET"), std::nullopt);
}

TEST_F(LiveEnvironmentTest, ListsEveryVariableSplitAtTheFirstEqualsSign) {
    const auto all = environment.variables();
    EXPECT_EQ(all.at("KIVVO_ENVIRONMENT_TEST"), "a=b");
    EXPECT_EQ(all.at("KIVVO_ENVIRONMENT_EMPTY"), "");
    EXPECT_EQ(all.count("KIVVO_ENVIRONMENT_UNSET"), 0U);
}

} // namespace
} // namespace vorn::platform
