#include "VornCore/Text/StringKeys.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>

namespace vorn {
namespace {

// Names users of this system would not recognise as places, products or keys of theirs.
// Matched as whole words, case-sensitively except "menu bar".
constexpr std::string_view otherPlatformNames[] = {
    "Mac",
    "macOS",
    "OS X",
    "System Settings",
    "System Preferences",
    "Privacy & Security",
    "Finder",
    "Dock",
    "Stage Manager",
    "Apple",
    "SF Pro",
    "Launchpad",
    "Mission Control",
    "iCloud",
    "Keychain",
    "Safari",
    "Control Center",
    "Notification Center",
    "\u2318",
    "\u2325",
};

bool isWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool containsWord(std::string_view text, std::string_view name) {
    for (auto at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
        const auto end = at + name.size();
        const bool starts = at == 0 || !isWordByte(name.front()) || !isWordByte(text[at - 1]);
        const bool ends = end == text.size() || !isWordByte(name.back()) || !isWordByte(text[end]);
        if (starts && ends) return true;
    }
    return false;
}

std::string lowerCased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

TEST(StringCatalogueTest, NoTextNamesTheOtherPlatformsPlaces) {
    const auto entries = StringCatalogue::entries();
    ASSERT_FALSE(entries.empty());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& text = StringCatalogue::text(StringKey{i});
        SCOPED_TRACE(std::string(entries[i].key) + ": " + text);
        for (const auto name : otherPlatformNames) EXPECT_FALSE(containsWord(text, name)) << name;
        EXPECT_FALSE(containsWord(lowerCased(text), "menu bar"));
    }
}

TEST(StringCatalogueTest, GivesTheWordedTexts) {
    struct Case {
        StringKey key;
        const char* text;
    };
    const Case cases[] = {
        {strings::screenRecordingNotGranted,
         "Screen Recording permission is not granted. Enable it in Settings > Privacy (the "
         "desktop's screen capture permission)."},
        {strings::deviceNotOnScreen,
         "An iPhone or iPad is captured from its USB stream, not from the computer's screen."},
        {strings::screenUnavailableGuidance,
         "The screen is locked or asleep; unlock the computer and retry."},
        {strings::screenLockedDetail, "the system reports that the screen is locked"},
        {strings::cleanDeskDock, "Taskbar or dock"},
        {strings::cleanDeskStageManager, "Recent apps strip"},
        {strings::cleanDeskMenuBarIcons, "Other apps\u2019 top bar icons"},
        {strings::cleanDeskClock, "Top bar clock"},
        {strings::documentFontDescription, "Font family, e.g. Inter."},
        {strings::themeFallbackFontDefault, "`\"Inter\"`"},
        {strings::commandKeySymbol, "Ctrl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StringCatalogue::entries()[c.key.index].key);
        EXPECT_EQ(StringCatalogue::text(c.key), c.text);
    }
    EXPECT_NE(StringCatalogue::text(strings::subjectMethodDescription)
                  .find("subject (the image recognizer found the foreground objects)"),
              std::string::npos);
}

TEST(StringCatalogueTest, FillsPlaceholdersWithUnwordedValues) {
    EXPECT_EQ(StringCatalogue::text(strings::accessibilityNotTrusted, {{"product", "Mac Tool"}}),
              "Mac Tool does not have Accessibility permission. Ask the user to open Settings > "
              "Accessibility (the desktop's toolkit-accessibility setting) and turn on Mac Tool, "
              "then retry.");
    EXPECT_EQ(StringCatalogue::text(strings::screenWakeStillAsleep,
                                    {{"product", "{product}"}, {"unused", "x"}}),
              "{product} tried to wake the display, but it stayed asleep. Ask the user to wake "
              "the computer, then retry once.");
    // Without a value the placeholder stays, so a forgotten value shows rather than vanishes.
    EXPECT_EQ(StringCatalogue::text(strings::screenWakeStillAsleep, {}).rfind("{product}", 0), 0U);
    // A value that spells a later placeholder is outside text and is never filled in itself.
    EXPECT_EQ(StringCatalogue::text(strings::peerUIDRejected,
                                    {{"product", "App {uid} {"}, {"uid", "1000"}}),
              "Clients must run as the same user as App {uid} { (peer uid 1000)");
}

TEST(StringCatalogueTest, KeysNameTheirOwnEntries) {
    const auto entries = StringCatalogue::entries();
    EXPECT_EQ(entries[strings::accessibilityNotTrusted.index].key, "accessibilityNotTrusted");
    EXPECT_EQ(entries[strings::themeLabelFontDefault.index].key, "themeLabelFontDefault");
    std::set<std::string_view> keys;
    for (const auto& entry : entries) keys.insert(entry.key);
    EXPECT_EQ(keys.size(), entries.size());
}

} // namespace
} // namespace vorn
