#include "VornCapture/KeystrokePosting.hpp"

#include "VornCapture/TISKeyboardLayout.hpp"
#include "VornCore/VornError.hpp"

#include "Platform/Screen/XkbLayout.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <map>

namespace vorn {
namespace {

// A layout given as a table: (key code, with Command) to the text typed.
class TableLayout final : public KeyboardLayoutProviding {
public:
    std::map<std::pair<std::uint16_t, bool>, std::string> keys;
    std::optional<std::string> character(std::uint16_t keyCode, bool command) const override {
        const auto found = keys.find({keyCode, command});
        if (found == keys.end()) return std::nullopt;
        return found->second;
    }
};

class RecordingSink final : public KeystrokeEventSink {
public:
    std::vector<std::vector<KeystrokeEvent>> posts;
    void post(const std::vector<KeystrokeEvent>& events) override { posts.push_back(events); }
};

TEST(KeystrokeEventTest, ACommandChordPressesCommandAroundTheKey) {
    const auto chord = KeystrokeEvent::commandChord(47);
    const std::vector<KeystrokeEvent> expected{
        {29, true, 0x100000}, {47, true, 0x100000}, {47, false, 0x100000}, {29, false, 0}};
    EXPECT_EQ(chord, expected);
    EXPECT_EQ(chord[1].description(), "down 47 Ctrl");
    EXPECT_EQ(chord[3].description(), "up 29");
}

TEST(KeyboardLayoutKeysTest, FindsTheKeyThatTypesACharacter) {
    TableLayout commandUpperC;
    commandUpperC.keys = {{{8, true}, "C"}};
    TableLayout plainOnly;
    plainOnly.keys = {{{47, false}, "v"}};
    TableLayout twoKeys;
    twoKeys.keys = {{{40, true}, "c"}, {{12, true}, "c"}};
    TableLayout beyondCandidates;
    beyondCandidates.keys = {{{51, true}, "v"}};
    const TableLayout none;
    const struct {
        const char* name;
        const KeyboardLayoutProviding& layout;
        const char* character;
        std::uint16_t keyCode;
    } cases[] = {
        {"case is ignored", commandUpperC, "c", 8},
        {"the plain layer answers when Command's does not", plainOnly, "v", 47},
        {"the lower of two codes wins", twoKeys, "c", 12},
        {"only codes 0 to 50 are searched", beyondCandidates, "v", KeyboardLayoutKeys::ansiV},
        {"no layer types c", none, "c", KeyboardLayoutKeys::ansiC},
        {"no layer types v", none, "v", KeyboardLayoutKeys::ansiV},
        {"anything else falls back to v's key", none, "x", KeyboardLayoutKeys::ansiV},
        {"the empty layout gives the fall-back", TISKeyboardLayout::empty(), "c",
         KeyboardLayoutKeys::ansiC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyboardLayoutKeys::keyCode(c.character, c.layout), c.keyCode);
    }
}

TEST(KeyboardLayoutKeysTest, FindsLettersOnRealLayouts) {
    const auto french = platform::XkbLayout::fromNames("fr");
    const auto german = platform::XkbLayout::fromNames("de");
    ASSERT_TRUE(french && german);
    const TISKeyboardLayout azerty(french, 0);
    const TISKeyboardLayout qwertz(german, 0);
    EXPECT_EQ(KeyboardLayoutKeys::keyCode("c", azerty), 46);
    EXPECT_EQ(KeyboardLayoutKeys::keyCode("a", azerty), 16); // where US has q
    EXPECT_EQ(KeyboardLayoutKeys::keyCode("z", qwertz), 21); // where US has y
    EXPECT_EQ(qwertz.character(13, false), std::nullopt);    // the dead acute accent
}

TEST(LiveKeystrokePosterTest, PostsOneChordWithTheLayoutsKey) {
    auto sink = std::make_shared<RecordingSink>();
    auto layout = std::make_shared<TableLayout>();
    layout->keys = {{{16, true}, "c"}, {{17, true}, "v"}};
    LiveKeystrokePoster poster([] { return true; }, [layout] { return layout; }, sink);
    EXPECT_TRUE(poster.canPostEvents());
    poster.postCopy();
    poster.postPaste();
    ASSERT_EQ(sink->posts.size(), 2u);
    EXPECT_EQ(sink->posts[0], KeystrokeEvent::commandChord(16));
    EXPECT_EQ(sink->posts[1], KeystrokeEvent::commandChord(17));
}

TEST(LiveKeystrokePosterTest, RefusesWithoutTrustAndPostsNothing) {
    auto sink = std::make_shared<RecordingSink>();
    LiveKeystrokePoster poster([] { return false; }, {}, sink);
    EXPECT_FALSE(poster.canPostEvents());
    const struct {
        void (LiveKeystrokePoster::*post)();
        const char* message;
    } cases[] = {
        {&LiveKeystrokePoster::postCopy, "Accessibility access is needed to copy a selection"},
        {&LiveKeystrokePoster::postPaste,
         "Accessibility access is needed to paste into other apps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::expectVornError([&] { (poster.*c.post)(); }, VornError::Code::permissionDenied,
                              c.message);
    }
    EXPECT_TRUE(sink->posts.empty());
}

TEST(KeystrokePostingTest, APosterWithoutCopyRefusesIt) {
    class PasteOnly final : public KeystrokePosting {
    public:
        bool canPostEvents() override { return true; }
        void postPaste() override {}
    } poster;
    test::expectVornError([&] { poster.postCopy(); }, VornError::Code::unsupported,
                          "This keystroke poster can't copy");
}

TEST(ModifierKeyStateTest, CapsLockDoesNotCount) {
    EXPECT_FALSE(ModifierKeyState::anyHeld(false, false, false, false));
    EXPECT_TRUE(ModifierKeyState::anyHeld(false, false, true, false));
    EXPECT_TRUE(ModifierKeyState::anyHeld(true, false, false, false));
}

} // namespace
} // namespace vorn
