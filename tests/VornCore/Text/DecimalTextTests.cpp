#include "VornCore/Text/DecimalText.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

namespace vorn {
namespace {

TEST(DecimalTextTest, WritesTheShortestFormThatReadsBack) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {5000, "5000.0"},
        {0, "0.0"},
        {-0.0, "-0.0"},
        {-3, "-3.0"},
        {0.5, "0.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {1e21, "1e+21"},
        {1e-5, "1e-05"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shortestDecimal(c.value), c.text);
    }
}

TEST(DecimalTextTest, EveryFiniteTextReadsBackAsTheSameNumber) {
    for (const double value : {0.1 + 0.2, 1e21, 5e-324, 123456.789, -2.5e-7, 9007199254740993.0}) {
        const std::string text = shortestDecimal(value);
        SCOPED_TRACE(text);
        // strtod, not stod: stod refuses the subnormal 5e-324 as out of range.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value);
    }
}

} // namespace
} // namespace vorn
