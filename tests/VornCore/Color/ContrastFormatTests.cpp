#include "VornCore/Color/ContrastFormat.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

TEST(ContrastFormatTest, RatioTextNeverRoundsUpOntoAMissedLevel) {
    const std::pair<double, const char*> cases[] = {
        {2.996, "2.99"},
        {4.499, "4.49"},
        {4.4999, "4.49"},
        {6.999, "6.99"},
        {std::nextafter(3.0, 0.0), "2.99"},
        {std::nextafter(4.5, 0.0), "4.49"},
        {std::nextafter(7.0, 0.0), "6.99"},
        {3, "3.00"},
        {4.5, "4.50"},
        {7, "7.00"},
        {21, "21.00"},
        {1, "1.00"},
        {4.506, "4.51"}, // away from a level, ordinary rounding
        {3.456, "3.46"},
        {4.994, "4.99"},
        {7.005, "7.01"},
        {12.3456, "12.35"},
    };
    for (const auto& [ratio, text] : cases) {
        SCOPED_TRACE(ratio);
        EXPECT_EQ(ContrastFormat::ratio(ratio), text);
    }
    EXPECT_EQ(ContrastFormat::thresholds, (std::array<double, 3>{3, 4.5, 7}));
}

TEST(ContrastFormatTest, RatioValueReadsTheShownTextBack) {
    EXPECT_EQ(ContrastFormat::ratioValue(4.499), 4.49);
    EXPECT_EQ(ContrastFormat::ratioValue(4.506), 4.51);
    EXPECT_EQ(ContrastFormat::ratioValue(21), 21);
    EXPECT_TRUE(std::isnan(ContrastFormat::ratioValue(std::nan(""))));
}

TEST(ContrastFormatTest, LcUsesOneDecimalAndTheMinusSign) {
    const std::pair<double, const char*> cases[] = {
        {-45.27, "\u221245.3"}, {-0.04, "\u22120.0"},     {60, "60.0"}, {0, "0.0"},
        {106.04, "106.0"},      {-107.88, "\u2212107.9"},
    };
    for (const auto& [lc, text] : cases) {
        SCOPED_TRACE(lc);
        EXPECT_EQ(ContrastFormat::lc(lc), text);
    }
}

} // namespace
} // namespace vorn
