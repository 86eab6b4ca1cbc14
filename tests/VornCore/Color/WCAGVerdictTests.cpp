#include "VornCore/Color/WCAGVerdict.hpp"

#include "Support/ValueSemantics.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(WCAGVerdictTest, RatioTextUsesTheSafeRounding) {
    EXPECT_EQ((WCAGVerdict{.ratio = 7}.ratioText()), "7.00:1");
    EXPECT_EQ((WCAGVerdict{.ratio = 4.4999}.ratioText()), "4.49:1");
    EXPECT_EQ((WCAGVerdict{.ratio = 4.506}.ratioText()), "4.51:1");
}

TEST(WCAGVerdictTest, JSONRoundTripsAllFourKeys) {
    const WCAGVerdict verdict{.ratio = 4.4999, .large = true, .aa = true, .aaa = false};
    const auto json = verdict.toJSON();
    EXPECT_EQ(json, nlohmann::ordered_json::parse(
                        R"({"ratio":4.4999,"large":true,"aa":true,"aaa":false})"));
    EXPECT_EQ(decodeJSON<WCAGVerdict>(json), verdict);
    EXPECT_EQ(decodeJSONText<WCAGVerdict>(
                  R"({"aaa":true,"aa":true,"large":false,"ratio":21,"note":"ignored"})"),
              (WCAGVerdict{.ratio = 21, .large = false, .aa = true, .aaa = true}));
}

TEST(WCAGVerdictTest, RejectsMalformedJSONNamingThePath) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"large":false,"aa":true,"aaa":true})", "$.ratio is missing"},
        {R"({"ratio":"4.5","large":false,"aa":true,"aaa":true})", "$.ratio must be a number"},
        {R"({"ratio":4.5,"large":0,"aa":true,"aaa":true})", "$.large must be a boolean"},
        {R"({"ratio":4.5,"large":false,"aaa":true})", "$.aa is missing"},
        {R"({"ratio":4.5,"large":false,"aa":true,"aaa":null})", "$.aaa must not be null"},
        {R"([4.5,false,true,true])", "$ must be an object"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        test::expectVornError([&] { decodeJSONText<WCAGVerdict>(json); },
                              VornError::Code::invalidArgument, message);
    }
}

struct WCAGVerdictSamples {
    using Value = WCAGVerdict;
    static std::vector<WCAGVerdict> distinct() {
        const WCAGVerdict base{.ratio = 4.5, .large = false, .aa = true, .aaa = false};
        auto large = base;
        large.large = true;
        auto aaa = base;
        aaa.aaa = true;
        auto ratio = base;
        ratio.ratio = 4.6;
        return {base, large, aaa, ratio};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(WCAGVerdict, ValueSemanticsTest, WCAGVerdictSamples);

} // namespace
} // namespace vorn
