#include "VornAutomation/RemoveBackgroundMessages.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "VornCore/VornError.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace vorn {
namespace {

RemoveBackgroundParams with(const std::function<void(RemoveBackgroundParams&)>& change) {
    RemoveBackgroundParams params{.source = {.captureID = "capture-1"}};
    change(params);
    return params;
}

TEST(RemoveBackgroundMessagesTest, ValidateReportsTheFirstFaultInOrder) {
    // The catalogue keeps the design's words; users of this system read the Linux wording.
    const std::string methodFault =
        "method is auto (default), subject (the image recognizer subject) "
        "or color (a flat background color); got '";
    const std::string toleranceFault = "tolerance is 0 to 0.5 (how far each color channel may be "
                                       "from the background); got ";
    struct Case {
        RemoveBackgroundParams params;
        std::string message; // empty: valid
    };
    const Case cases[] = {
        {with([](auto&) {}), ""},
        {with([](auto& p) {
             p.source = {};
             p.method = "x";
         }),
         "source needs captureID, path or itemID"},
        {with([](auto& p) {
             p.method = "Color";
             p.edge = "hard";
         }),
         methodFault + "Color'"},
        {with([](auto& p) { p.method = ""; }), methodFault + "'"},
        {with([](auto& p) {
             p.edge = "hard";
             p.tolerance = 2;
         }),
         "edge is soft or sharp; got 'hard'"},
        {with([](auto& p) {
             p.method = "subject";
             p.edge = "sharp";
             p.tolerance = 0.5;
         }),
         ""},
        {with([](auto& p) { p.tolerance = -0.0; }), ""},
        {with([](auto& p) { p.tolerance = 0.51; }), toleranceFault + "0.51"},
        {with([](auto& p) { p.tolerance = -0.1; }), toleranceFault + "-0.1"},
        {with([](auto& p) { p.tolerance = 1; }), toleranceFault + "1.0"},
        {with([](auto& p) { p.tolerance = 1e20; }), toleranceFault + "1e+20"},
        {with([](auto& p) { p.tolerance = std::numeric_limits<double>::quiet_NaN(); }),
         toleranceFault + "nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.message.empty())
            EXPECT_NO_THROW(c.params.validate());
        else
            test::expectVornError([&] { c.params.validate(); },
                                  VornError::invalidArgument(c.message));
    }
}

TEST(RemoveBackgroundMessagesTest, AResultNeedsEveryKeyAndNamesItsFile) {
    const RemoveBackgroundResult result{.path = "/tmp/kivvo/cutout-1.png",
                                        .methodUsed = "transparent",
                                        .bounds = {0, 0, 10, 10},
                                        .note = "Looks like the image was already cut out.",
                                        .outputSize = {10, 10}};
    EXPECT_EQ(auditOutputPath(result), result.path);
    const auto json = parseJSONText(WireCoding::encode(result));
    EXPECT_EQ(json.size(), 8u);
    for (const auto& [key, value] : json.items()) {
        SCOPED_TRACE(key);
        auto without = json;
        without.erase(key);
        test::expectVornError(
            [&] { WireCoding::decode<RemoveBackgroundResult>(WireCoding::encodeJSON(without)); },
            VornError::Code::invalidArgument);
    }
}

} // namespace
} // namespace vorn
