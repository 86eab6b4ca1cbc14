#include "VornCore/Identity/BuildVariant.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(BuildVariantTest, ReadsExactlyTheTwoRawStrings) {
    EXPECT_EQ(buildVariantFromRawValue("release"), BuildVariant::release);
    EXPECT_EQ(buildVariantFromRawValue("dev"), BuildVariant::dev);
    for (const char* raw : {"Dev", "", "RELEASE", "dev "}) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(buildVariantFromRawValue(raw), std::nullopt);
    }
    EXPECT_EQ(rawValue(BuildVariant::release), "release");
    EXPECT_EQ(rawValue(BuildVariant::dev), "dev");
    EXPECT_EQ(allBuildVariants[0], BuildVariant::release);
    EXPECT_EQ(allBuildVariants[1], BuildVariant::dev);
}

TEST(BuildVariantTest, DetectsTheDevelopmentBuildByIdentifierOrToolName) {
    struct Case {
        std::optional<std::string_view> bundleIdentifier;
        std::optional<std::string_view> executablePath;
        BuildVariant expected;
    };
    const Case cases[] = {
        {"com.orvaneworks.kivvostudio.dev", "kivvo-studio", BuildVariant::dev},
        {"com.orvaneworks.kivvostudio.dev", std::nullopt, BuildVariant::dev},
        {std::nullopt, "/opt/kivvo-studio-dev/bin/kivvo-dev", BuildVariant::dev},
        {std::nullopt, "/opt/kivvo-studio-dev/bin/kivvo", BuildVariant::release},
        {std::nullopt, "/usr/bin/kivvo-dev/", BuildVariant::dev},
        {std::nullopt, "kivvo-dev", BuildVariant::dev},
        // A present identifier that is not the development one does not decide alone.
        {"com.orvaneworks.kivvostudio", "/opt/kivvo/bin/kivvo-dev", BuildVariant::dev},
        {"com.orvaneworks.kivvostudio", "/opt/kivvo/bin/kivvo", BuildVariant::release},
        {std::nullopt, "/usr/bin/kivvo-dev2", BuildVariant::release},
        {std::nullopt, "/usr/bin/Kivvo-Dev", BuildVariant::release},
        {"com.orvaneworks.kivvostudio.DEV", std::nullopt, BuildVariant::release},
        {std::nullopt, std::nullopt, BuildVariant::release},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bundleIdentifier.value_or("(none)")) + " " +
                     std::string(c.executablePath.value_or("(none)")));
        EXPECT_EQ(detectBuildVariant(c.bundleIdentifier, c.executablePath), c.expected);
    }
}

} // namespace
} // namespace vorn
