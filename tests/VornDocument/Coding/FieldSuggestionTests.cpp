#include "VornDocument/Coding/FieldSuggestion.hpp"

#include <gtest/gtest.h>

#include <list>

namespace vorn {
namespace {

TEST(FieldSuggestionTest, FindsTheClosestCandidateWithinTheThreshold) {
    struct Case {
        const char* name;
        std::vector<std::string> candidates;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"colr", {"color", "style.color"}, "color"}, // a tie keeps the earlier candidate
        {"COLOUR", {"color"}, "color"},              // 6 characters allow 2 edits
        {"colour", {"style.color"}, "style.color"},  // compared by its last piece
        {"ab", {"abc"}, "abc"},
        {"xyz", {"abc"}, std::nullopt},
        {"widht", {"width"}, std::nullopt}, // a swap costs 2; 5 characters allow 1
        {"rotaton", {"rotation"}, "rotation"},
        {"padingg", {"pad", "padding"}, "padding"}, // a nearer later candidate wins
        {"strokewidthh", {"strokeWidth"}, "strokeWidth"},
        {"x", {}, std::nullopt},
        {"..", {"..."}, "..."},  // only dots: compared whole
        {"a", {"", "b.c."}, ""}, // the empty candidate is 1 edit away
        {"cafe", {"caf\u00e9"}, "caf\u00e9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FieldSuggestion::closest(c.name, c.candidates), c.expected);
    }
    const std::list<std::string_view> other{"height", "width"};
    EXPECT_EQ(FieldSuggestion::closest("heigt", other), "height");
    EXPECT_EQ(FieldSuggestion::closest("widt", {"width", "height"}), "width");
}

TEST(FieldSuggestionTest, CountsEditsInUserPerceivedCharacters) {
    struct Case {
        std::string first;
        std::string second;
        std::size_t distance;
    };
    const Case cases[] = {
        {"", "abc", 3},
        {"abc", "", 3},
        {"kitten", "sitting", 3},
        {"ab", "ba", 2},
        {"Color", "color", 1},                     // no case folding here
        {"caf\u00e9", "cafe\u0301", 0},            // canonically equivalent
        {"\U0001F44D\U0001F3FD", "\U0001F44D", 1}, // an emoji with its skin tone is one
        {"e\u0301\u0301", "e", 1},
        {"\u00fcber", "uber", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + " / " + c.second);
        EXPECT_EQ(FieldSuggestion::distance(c.first, c.second), c.distance);
    }
}

} // namespace
} // namespace vorn
