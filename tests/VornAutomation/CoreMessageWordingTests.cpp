#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace vorn {
namespace {

// The texts agents read when a core method refuses a request. None may name the other
// platform's places or keys: each goes through the wording table on its way out.
const StringKey coreMessageTexts[] = {
    strings::agentCaptureIDInvalid,
    strings::annotateInsertOpacityRange,
    strings::annotateInsertPathNotAbsolute,
    strings::annotateInsertRectSize,
    strings::annotateInsertRotationNotANumber,
    strings::annotateInsertTooMany,
    strings::specPixelSizeTooSmall,
    strings::captureAppNeedsBundleIdentifier,
    strings::captureDeviceCleanDesk,
    strings::captureDeviceFieldsOnlyForDevice,
    strings::captureDeviceHasNoAXTree,
    strings::capturePhotosAlbumNeedsSaveToPhotos,
    strings::captureRectSize,
    strings::captureRegionNeedsRect,
    strings::captureSettleMsRange,
    strings::captureWindowNeedsID,
    strings::imageSourceNeedsOne,
    strings::imageSourcePathNotAbsolute,
    strings::imageSourceTakesOne,
    strings::maxDimensionTooSmall,
    strings::qualityRange,
    strings::exportCodecInvalid,
    strings::exportCursorScaleRange,
    strings::exportCursorSmoothingRange,
    strings::exportCutInvalid,
    strings::exportFpsRange,
    strings::exportMaxWidthTooSmall,
    strings::exportQualityInvalid,
    strings::exportScaleRange,
    strings::exportTrimEndBeforeStart,
    strings::exportTrimStartNegative,
    strings::exportWebcamPositionInvalid,
    strings::exportWebcamShapeInvalid,
    strings::exportWebcamSizeInvalid,
    strings::exportZoomHoldRange,
    strings::exportZoomScaleRange,
    strings::recordAppTargetUnsupported,
    strings::recordDeviceCursorSeparately,
    strings::recordDeviceDraw,
    strings::recordDeviceFpsRange,
    strings::recordFpsRange,
    strings::recordMaxDurationNotPositive,
    strings::reviewCaptureAsksForAX,
    strings::reviewSpecMaxDimensionRange,
    strings::saveCopyNoVideo,
    strings::saveCopyVideoWithheldAutoRedact,
    strings::scrollingAppTargetUnsupported,
    strings::scrollingLengthLimitsDiffer,
    strings::scrollingMaxHeightRange,
    strings::scrollingMaxLengthRange,
    strings::scrollingMaxStepsRange,
    strings::scrollingMaxWidthTooSmall,
    strings::scrollingTimeoutRange,
    strings::promptTooLong,
    strings::timeoutSecondsHourRange,
};

TEST(CoreMessageWordingTest, NoTextNamesTheOtherPlatform) {
    const std::regex otherPlatform(
        R"(\bMac\b|macOS|System Settings|Finder|\bDock\b|\bthe Dock\b|menu bar|Menu bar|⌘|⌥)");
    for (const auto key : coreMessageTexts) {
        const auto& text = StringCatalogue::text(key);
        SCOPED_TRACE(text);
        EXPECT_FALSE(text.empty());
        EXPECT_FALSE(std::regex_search(text, otherPlatform));
    }
}

TEST(CoreMessageWordingTest, SaysComputerWhereTheTextNamedTheMac) {
    EXPECT_EQ(StringCatalogue::text(strings::captureDeviceCleanDesk),
              "cleanDesk is for the computer's screen, not a device");
}

} // namespace
} // namespace vorn
