#include "VornCore/Text/LinuxWording.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(LinuxWordingTest, RewordsTheOtherPlatformsPlacesProductsAndKeys) {
    struct Case {
        const char* text;
        const char* worded;
    };
    const Case cases[] = {
        {"Open System Settings > Privacy & Security > Accessibility.",
         "Open Settings > Accessibility (the desktop's toolkit-accessibility setting)."},
        {"Open System Settings.", "Open Settings."},
        {"Unlock the Mac; this Mac is yours. The Mac's screen.",
         "Unlock the computer; this computer is yours. The computer's screen."},
        {"macOS reports it", "the system reports it"},
        {"Reveal in the Finder", "Reveal in the file manager"},
        {"Hide the Dock", "Hide the dock or taskbar"},
        {"Dock", "Taskbar or dock"},
        {"Menu bar clock, menu bar icons", "Top bar clock, top bar icons"},
        {"Stage Manager strip", "Recent apps strip"},
        {"else Apple's Vision subject", "else the image recognizer subject"},
        {"SF Pro Rounded or SF Pro", "Inter or Inter"},
        {"\u2318C and \u2325\u2318V", "CtrlC and AltCtrlV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LinuxWording::apply(c.text), c.worded);
    }
}

TEST(LinuxWordingTest, LeavesOtherWordsAlone) {
    for (const char* text : {"", "Docker", "the Machine", "Macintosh", "iMac", "SF Protocol",
                             "dock_Dock", "unlock theMac", "42% covered \u2014 caf\u00e9"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LinuxWording::apply(text), text);
    }
}

} // namespace
} // namespace vorn
