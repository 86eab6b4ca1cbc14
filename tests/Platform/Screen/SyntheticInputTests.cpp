#include "Platform/Screen/SyntheticInput.hpp"

#include "Platform/Screen/CursorImage.hpp"
#include "Platform/Screen/ScreenError.hpp"
#include "Platform/Screen/XkbLayout.hpp"
#include "Support/ScreenTestClient/TestClient.hpp"

#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

// X key codes of the evdev keymaps: the key code is the evdev code plus 8.
constexpr std::uint32_t controlLeft = 37, keyC = 54, keyV = 55, keyQ = 24;

TEST(XkbLayoutTest, TellsTheCharacterAKeyTypes) {
    const auto us = XkbLayout::fromNames("us");
    const auto french = XkbLayout::fromNames("fr");
    const auto german = XkbLayout::fromNames("de");
    ASSERT_TRUE(us && french && german);
    const struct {
        const XkbLayout* layout;
        std::uint32_t keyCode;
        bool control;
        std::optional<std::string> character;
    } cases[] = {
        {us.get(), keyC, false, "c"},
        {us.get(), keyC, true, "c"}, // the letter, not the control character
        {us.get(), keyV, true, "v"},
        {french.get(), keyQ, false, "a"},        // AZERTY
        {german.get(), 21, false, std::nullopt}, // the acute accent is a dead key
        {us.get(), 50, false, std::nullopt},     // Shift types nothing
        {us.get(), 3, false, std::nullopt},      // below the legal range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.keyCode << (c.control ? " with Control" : ""));
        EXPECT_EQ(c.layout->character(c.keyCode, c.control), c.character);
    }
}

class SyntheticInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        KIVVO_REQUIRE_DISPLAY();
        connection = XConnection::open();
        input = std::make_unique<SyntheticInput>(connection);
        client = std::make_unique<testing::TestClient>(
            std::vector<testing::TestWindow>{{"Target", 700, 400, 200, 200, 0xcccccc, "override"}});
    }

    std::shared_ptr<XConnection> connection;
    std::unique_ptr<SyntheticInput> input;
    std::unique_ptr<testing::TestClient> client;
};

TEST_F(SyntheticInputTest, ReadsTheServersLayout) {
    const auto layout = XkbLayout::read(*connection);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->character(keyC, true), "c");
}

TEST_F(SyntheticInputTest, KeysReachTheFocusedWindowWithControlHeld) {
    client->command("focus Target", "focused Target");
    input->key(controlLeft, true);
    input->key(keyC, true);
    input->key(keyC, false);
    input->key(controlLeft, false);
    input->flush();
    ASSERT_TRUE(client->waitFor("key release 37"));
    const std::vector<std::string> expected{"key press 37 0", "key press 54 4", "key release 54 4",
                                            "key release 37 4"};
    std::vector<std::string> keys;
    for (const auto& line : client->lines)
        if (line.rfind("key ", 0) == 0) keys.push_back(line);
    EXPECT_EQ(keys, expected);
    EXPECT_FALSE(input->pointer().control);
}

TEST_F(SyntheticInputTest, WheelStepsReachTheWindowUnderThePointer) {
    input->movePointer(800, 500);
    input->flush();
    EXPECT_EQ(input->pointer().x, 800);
    EXPECT_EQ(input->pointer().y, 500);
    for (const std::uint8_t button : {4, 5, 6, 7}) input->click(button);
    input->flush();
    ASSERT_TRUE(client->waitFor("button 7"));
    std::vector<std::string> buttons;
    for (const auto& line : client->lines)
        if (line.rfind("button ", 0) == 0) buttons.push_back(line);
    EXPECT_EQ(buttons, (std::vector<std::string>{"button 4", "button 5", "button 6", "button 7"}));

    const auto cursor = currentCursorImage(*connection);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->x, 800);
    EXPECT_EQ(cursor->y, 500);
    EXPECT_FALSE(cursor->image.isNull());
}

TEST_F(SyntheticInputTest, RefusesKeyCodesOutsideTheProtocolsRange) {
    for (const std::uint32_t code : {0u, 7u, 256u}) {
        SCOPED_TRACE(code);
        EXPECT_THROW(input->key(code, true), ScreenError);
    }
}

} // namespace
} // namespace vorn::platform
