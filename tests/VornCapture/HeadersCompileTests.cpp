// Every public header of the module on its own, so each stays self-contained.
#include "VornCapture/BundleIdentifierMatching.hpp"
#include "VornCapture/CaptureErrorMapper.hpp"
#include "VornCapture/CaptureGeometry.hpp"
#include "VornCapture/CapturePlan.hpp"
#include "VornCapture/CapturePlanner.hpp"
#include "VornCapture/CaptureProviding.hpp"
#include "VornCapture/CaptureRequest.hpp"
#include "VornCapture/CaptureScene.hpp"
#include "VornCapture/CapturedImage.hpp"
#include "VornCapture/CleanDeskFilterRules.hpp"
#include "VornCapture/DisplayNaming.hpp"
#include "VornCapture/DisplayWaker.hpp"
#include "VornCapture/DisplayWakingCaptureProvider.hpp"
#include "VornCapture/ExclusionPolicy.hpp"
#include "VornCapture/ImageCollector.hpp"
#include "VornCapture/ImageCompositor.hpp"
#include "VornCapture/OwnWindows.hpp"
#include "VornCapture/ScreenAvailability.hpp"
#include "VornCapture/ScreenCaptureKitSession.hpp"
#include "VornCapture/ScreenCapturePermission.hpp"
#include "VornCapture/ScreenRecordingSignature.hpp"
#include "VornCapture/ScreenSessionState.hpp"
#include "VornCapture/ScreenWake.hpp"
#include "VornCapture/ScreenshotTaking.hpp"
#include "VornCapture/ShareableContent.hpp"
#include "VornCapture/ShareableContentCaching.hpp"
#include "VornCapture/VornCaptureModule.hpp"
#include "VornCapture/WindowListOptions.hpp"
#include "VornCapture/WindowListing.hpp"
#include "VornCapture/WindowOcclusion.hpp"
#include "VornCapture/WindowServerSnapshot.hpp"

#include <gtest/gtest.h>

TEST(VornCaptureModuleTest, NamesItsLoggingCategory) {
    EXPECT_EQ(vorn::VornCaptureModule::name, "VornCapture");
}
