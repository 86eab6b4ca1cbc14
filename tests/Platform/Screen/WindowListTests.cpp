#include "Platform/Screen/WindowList.hpp"

#include "Support/ScreenTestClient/TestClient.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorn::platform {
namespace {

TEST(WindowLayerTest, MapsWindowTypesAndStatesToLayers) {
    const struct {
        std::vector<std::string> types;
        std::vector<std::string> states;
        std::int64_t layer;
    } cases[] = {
        {{}, {}, 0},
        {{"_NET_WM_WINDOW_TYPE_NORMAL"}, {}, 0},
        {{"_NET_WM_WINDOW_TYPE_DIALOG"}, {}, 0},
        {{"_NET_WM_WINDOW_TYPE_DESKTOP"}, {}, XWindowLayers::desktop},
        {{"_NET_WM_WINDOW_TYPE_DOCK"}, {}, 20},
        {{"_NET_WM_WINDOW_TYPE_UTILITY"}, {}, 3},
        {{"_NET_WM_WINDOW_TYPE_POPUP_MENU"}, {}, 101},
        {{"_NET_WM_WINDOW_TYPE_NOTIFICATION"}, {}, 101},
        // The first known type decides; unknown ones are passed over.
        {{"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_DOCK"}, {}, 20},
        {{"_NET_WM_WINDOW_TYPE_NORMAL"}, {"_NET_WM_STATE_ABOVE"}, 3},
        {{}, {"_NET_WM_STATE_BELOW"}, -1},
        // States move normal windows only.
        {{"_NET_WM_WINDOW_TYPE_DOCK"}, {"_NET_WM_STATE_BELOW"}, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.types.empty() ? "" : c.types.front()) << " "
                                          << (c.states.empty() ? "" : c.states.front()));
        EXPECT_EQ(windowLayer(c.types, c.states), c.layer);
    }
}

TEST(WindowNameTest, ReadsNamesAsUTF8OrNotAtAll) {
    const struct {
        std::string bytes;
        XTextEncoding encoding;
        std::optional<std::string> text;
    } cases[] = {
        {"Caf\u00e9 \u2014 Notes", XTextEncoding::utf8, "Caf\u00e9 \u2014 Notes"},
        {"Caf\xe9", XTextEncoding::utf8, std::nullopt},
        {"cut \xe2\x80", XTextEncoding::utf8, std::nullopt},
        {"\xed\xa0\x80", XTextEncoding::utf8, std::nullopt}, // a surrogate
        {"Caf\xe9 \xd7\xff", XTextEncoding::latin1, "Caf\u00e9 \u00d7\u00ff"},
        {"plain", XTextEncoding::latin1, "plain"},
        {"Caf\xe9", XTextEncoding::compoundText, "Caf\u00e9"},
        {"\x1b$B\x46\x7c\x1b(B", XTextEncoding::compoundText, std::nullopt},
        {"", XTextEncoding::utf8, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(utf8FromXText(c.bytes, c.encoding), c.text);
    }
}

TEST(WindowListTest, ListsManagedWindowsFrontToBackWithTheirProperties) {
    KIVVO_REQUIRE_DISPLAY();
    auto connection = XConnection::open();
    testing::TestClient client({
        {"Lower", 300, 200, 220, 160, 0x336699, "dialog"},
        {"Upper", 380, 260, 180, 120, 0x996633, "dialog"},
        {"Panel", 0, 1000, 400, 40, 0x808080, "dock"},
        {"Loose", 50, 50, 60, 60, 0x123456, "override"},
    });
    const auto windows = listWindows(*connection);
    const auto find = [&](const std::string& title) {
        return std::find_if(windows.begin(), windows.end(),
                            [&](const XWindowRecord& w) { return w.id == client.id(title); });
    };
    const auto lower = find("Lower");
    const auto upper = find("Upper");
    ASSERT_NE(lower, windows.end());
    ASSERT_NE(upper, windows.end());
    EXPECT_LT(upper, lower);                 // mapped later, so in front
    EXPECT_EQ(find("Loose"), windows.end()); // override-redirect: nobody manages it

    EXPECT_EQ(lower->title, "Lower");
    EXPECT_EQ(lower->className, "KivvoTest");
    EXPECT_EQ(lower->processID, client.pid());
    EXPECT_EQ(lower->layer, 0);
    EXPECT_TRUE(lower->isOnScreen());
    EXPECT_EQ(lower->clientBox, (PixelBox{300, 200, 220, 160}));
    // The frame holds the client window.
    EXPECT_EQ(lower->frameBox.intersection(lower->clientBox), lower->clientBox);
    const auto panel = find("Panel");
    ASSERT_NE(panel, windows.end());
    EXPECT_EQ(panel->layer, 20);

    EXPECT_FALSE(describeWindow(*connection, 0x3ffffff));
    const auto loose = describeWindow(*connection, client.id("Loose"));
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->frame, loose->id);
    EXPECT_EQ(loose->frameBox, (PixelBox{50, 50, 60, 60}));
}

} // namespace
} // namespace vorn::platform
