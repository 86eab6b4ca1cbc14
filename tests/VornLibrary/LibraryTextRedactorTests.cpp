#include "VornLibrary/LibraryTextRedactor.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornLibrary/VornLibraryModule.hpp"
#include "VornVision/Sensitive/RedactionRules.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using K = SensitiveKind;

std::string bullets(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += LibraryTextRedactor::maskCharacter;
    return out;
}

TEST(LibraryTextRedactorTest, MasksEverySensitiveCharacterWithOneBulletKeepingWhiteSpace) {
    struct Case {
        std::string text;
        std::string masked;
    };
    const Case cases[] = {
        {"", ""},
        {"Lunch at noon, room 4", "Lunch at noon, room 4"},
        // An address of 16 characters: 16 bullets, the words around it untouched.
        {"mail ada1@example.com today", "mail " + bullets(16) + " today"},
        {"card 4111 1111 1111 1111 ok",
         "card " + bullets(4) + " " + bullets(4) + " " + bullets(4) + " " + bullets(4) + " ok"},
        // e and a combining acute are one character, so one bullet.
        {"password: Cafe\u0301s9", "password: " + bullets(6)},
        {"a\nSSN 123-45-6789\nb", "a\nSSN " + bullets(11) + "\nb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto masked = LibraryTextRedactor::mask(c.text);
        EXPECT_EQ(masked, c.masked);
        EXPECT_EQ(graphemeClusters(masked).size(), graphemeClusters(c.text).size());
    }
}

TEST(LibraryTextRedactorTest, KeepsAbsentTextAbsentAndMasksPresentText) {
    EXPECT_EQ(LibraryTextRedactor::mask(std::optional<std::string>()), std::nullopt);
    EXPECT_EQ(LibraryTextRedactor::mask(std::optional<std::string>("ada1@example.com")),
              bullets(16));
    EXPECT_EQ(LibraryTextRedactor::mask(std::optional<std::string>("")), "");
}

TEST(LibraryTextRedactorTest, MasksOnlyTheGivenKinds) {
    const std::string text = "ada1@example.com 4111 1111 1111 1111";
    const auto cardText = " 4111 1111 1111 1111";
    EXPECT_EQ(LibraryTextRedactor::mask(text, SensitiveKindSet{K::email}), bullets(16) + cardText);
    EXPECT_EQ(LibraryTextRedactor::mask(text, SensitiveKindSet{}), text);
    EXPECT_EQ(LibraryTextRedactor::mask(text, RedactionRules::all().with({})), text);
    EXPECT_EQ(LibraryTextRedactor::mask(text, RedactionRules::all()),
              LibraryTextRedactor::mask(text));
}

TEST(LibraryTextRedactorTest, LeavesTheUsersNeverRedactValuesReadableOnlyWhenAskedTo) {
    const RedactionRules rules{.kinds = {K::email},
                               .neverRedact = NeverRedactList({"ada1@example.com"})};
    const std::string text = "from ada1@example.com and bob2@example.com";
    EXPECT_EQ(LibraryTextRedactor::mask(text, rules), "from ada1@example.com and " + bullets(16));
    // The Library's own copies ignore the user's list.
    EXPECT_EQ(LibraryTextRedactor::mask(text), "from " + bullets(16) + " and " + bullets(16));
}

TEST(LibraryTextRedactorTest, NamesItsModule) { EXPECT_EQ(VornLibraryModule::name, "VornLibrary"); }

} // namespace
} // namespace vorn
