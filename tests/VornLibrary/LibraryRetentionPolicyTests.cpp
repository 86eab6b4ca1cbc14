#include "VornLibrary/LibraryRetentionPolicy.hpp"

#include "Support/ValueSemantics.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

TEST(LibraryRetentionPolicyTest, OnlyALimitOfAtLeastOneIsInForce) {
    struct Case {
        LibraryRetentionPolicy policy;
        bool unlimited;
    };
    const Case cases[] = {
        {LibraryRetentionPolicy::keepEverything, true},
        {{.maxAgeDays = 0}, true},
        {{.maxAgeDays = 0, .maxTotalBytes = -5}, true},
        {{.maxTotalBytes = 1}, false},
        {{.maxAgeDays = 30}, false},
        {{.maxAgeDays = -1, .maxTotalBytes = 10'000}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy.toJSON().dump());
        EXPECT_EQ(c.policy.isUnlimited(), c.unlimited);
    }
}

TEST(LibraryRetentionPolicyTest, WritesOnlyPresentLimitsAndReadsThemBack) {
    struct Case {
        LibraryRetentionPolicy policy;
        std::string json;
    };
    const Case cases[] = {
        {{}, "{}"},
        {{.maxAgeDays = 30}, R"({"maxAgeDays":30})"},
        {{.maxAgeDays = 0, .maxTotalBytes = 5'000'000'000},
         R"({"maxAgeDays":0,"maxTotalBytes":5000000000})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(c.policy.toJSON().dump(), c.json);
        EXPECT_EQ(LibraryRetentionPolicy::fromJSON(JSONReader(parseJSONText(c.json))), c.policy);
    }
    const auto lenient = parseJSONText(R"({"maxAgeDays":null,"maxTotalBytes":7,"other":"x"})");
    EXPECT_EQ(LibraryRetentionPolicy::fromJSON(JSONReader(lenient)),
              (LibraryRetentionPolicy{.maxTotalBytes = 7}));
}

TEST(LibraryRetentionPolicyTest, RefusesALimitThatIsNoInteger) {
    const auto json = parseJSONText(R"({"maxAgeDays":"30"})");
    test::expectVornError([&] { LibraryRetentionPolicy::fromJSON(JSONReader(json)); },
                          VornError::Code::invalidArgument, ::testing::HasSubstr("maxAgeDays"));
}

struct RetentionPolicySamples {
    using Value = LibraryRetentionPolicy;
    static std::vector<Value> distinct() {
        return {{},
                {.maxAgeDays = 0},
                {.maxAgeDays = 30},
                {.maxTotalBytes = 0},
                {.maxAgeDays = 30, .maxTotalBytes = 1}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(LibraryRetentionPolicy, ValueSemanticsTest, RetentionPolicySamples);

struct PruneReportSamples {
    using Value = LibraryPruneReport;
    static std::vector<Value> distinct() {
        return {{},
                {.freedBytes = 10},
                {.removedIDs = {"A"}},
                {.removedIDs = {"A", "B"}, .freedBytes = 10},
                {.removedIDs = {"B", "A"}, .freedBytes = 10}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(LibraryPruneReport, ValueSemanticsTest, PruneReportSamples);

} // namespace
} // namespace vorn
