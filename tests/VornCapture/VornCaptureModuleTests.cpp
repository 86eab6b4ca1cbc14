#include "VornCapture/VornCaptureModule.hpp"

#include <gtest/gtest.h>

TEST(VornCaptureModuleTest, NamesItsLoggingCategory) {
    EXPECT_EQ(vorn::VornCaptureModule::name, "VornCapture");
}
