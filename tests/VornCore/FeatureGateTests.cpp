#include "VornCore/FeatureGate.hpp"

#include "Platform/TemporaryFolder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <future>

namespace vorn {
namespace {

using json = nlohmann::ordered_json;
using platform::TemporaryFolder;

TEST(FeatureGateTest, ReadsTheSwitchFromTheInformationDictionary) {
    struct Case {
        const char* title;
        std::optional<json> dictionary;
        bool expected;
    };
    const auto with = [](json value) { return json{{"KivvoCleanCopyEnabled", std::move(value)}}; };
    const Case cases[] = {
        {"no dictionary", std::nullopt, true},
        {"no key", json{{"CFBundleName", "Kivvo Studio"}}, true},
        {"false", with(false), false},
        {"true", with(true), true},
        {"NO", with("NO"), false},
        {"0", with("0"), false},
        {"yes", with("yes"), true},
        {"1", with("1"), true},
        {"True", with("True"), true},
        {"blank, sign and zeros", with(" -007"), true},
        {"zeros only", with("000"), false},
        {"empty", with(""), false},
        {"other word", with("enabled"), false},
        {"number 0", with(0), false},
        {"number 0.0", with(0.0), false},
        {"number 2", with(2), true},
        {"number 0.5", with(0.5), true},
        {"date-like object", with(json{{"date", "2026-01-01"}}), true},
        {"array", with(json::array()), true},
        {"null", with(nullptr), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(FeatureGate::cleanCopy(c.dictionary), c.expected);
    }
}

TEST(FeatureGateTest, FindsTheInformationFileBesideTheExecutableThroughLinks) {
    TemporaryFolder folder;
    folder.write("prefix/bin/KivvoInfo.json", R"({"KivvoCleanCopyEnabled": false})");
    const auto tool = folder.write("prefix/bin/kivvo", "#!/bin/sh\n");
    std::filesystem::create_directories(folder.path() / "elsewhere");
    const auto link = folder.path() / "elsewhere/kivvo";
    std::filesystem::create_symlink(tool, link);

    const auto info = FeatureGate::enclosingAppInfo(link);
    ASSERT_TRUE(info.has_value());
    EXPECT_FALSE(FeatureGate::cleanCopy(info));
    EXPECT_EQ(FeatureGate::enclosingAppInfo(tool), info);
}

TEST(FeatureGateTest, HasNoInformationWhenTheFileIsMissingOrUnusable) {
    TemporaryFolder folder;
    const auto missing = folder.write("missing/kivvo", "");
    const auto broken = folder.write("broken/kivvo", "");
    folder.write("broken/KivvoInfo.json", "{\"KivvoCleanCopyEnabled\": fal");
    const auto array = folder.write("array/kivvo", "");
    folder.write("array/KivvoInfo.json", "[false]");
    for (const auto& executable : {missing, broken, array}) {
        SCOPED_TRACE(executable);
        EXPECT_EQ(FeatureGate::enclosingAppInfo(executable), std::nullopt);
        EXPECT_TRUE(FeatureGate::cleanCopy(FeatureGate::enclosingAppInfo(executable)));
    }
}

TEST(FeatureGateTest, AnOverrideHoldsOnlyInsideItsWork) {
    const bool build = FeatureGate::buildCleanCopy();
    EXPECT_EQ(FeatureGate::cleanCopy(), build);
    EXPECT_EQ(FeatureGate::cleanCopyOverride(), std::nullopt);

    const bool inside = FeatureGate::withCleanCopyOverride(!build, [&] {
        // Other work running meanwhile does not see it.
        const bool elsewhere =
            std::async(std::launch::async, [] { return FeatureGate::cleanCopy(); }).get();
        EXPECT_EQ(elsewhere, build);
        const bool nested =
            FeatureGate::withCleanCopyOverride(build, [] { return FeatureGate::cleanCopy(); });
        EXPECT_EQ(nested, build);
        return FeatureGate::cleanCopy();
    });
    EXPECT_EQ(inside, !build);
    EXPECT_EQ(FeatureGate::cleanCopy(), build);
    EXPECT_EQ(FeatureGate::cleanCopyOverride(), std::nullopt);
}

} // namespace
} // namespace vorn
