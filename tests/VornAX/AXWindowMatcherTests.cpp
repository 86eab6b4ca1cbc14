#include "VornAX/AXWindowMatcher.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Candidate = AXWindowMatcher::Candidate;

WindowInfo window(std::optional<std::string> title) {
    WindowInfo info;
    info.frame = ScreenRect{100, 100, 400, 300};
    info.title = std::move(title);
    return info;
}

TEST(AXWindowMatcherTest, PicksTheNearestFrameWithTheTitleBreakingTies) {
    struct Case {
        const char* name;
        std::optional<std::string> title;
        std::vector<Candidate> candidates;
        std::optional<std::size_t> expected;
    };
    const ScreenRect exact{100, 100, 400, 300};
    const Case cases[] = {
        {"empty list", "Doc", {}, std::nullopt},
        {"8 points away", "Doc", {{ScreenRect{103, 100, 405, 300}, std::nullopt}}, 0},
        {"8.5 points away",
         "Doc",
         {{ScreenRect{103.5, 100, 405, 300}, std::nullopt}},
         std::nullopt},
        {"equal distance, second titled", "Doc", {{exact, std::nullopt}, {exact, "Doc"}}, 1},
        {"equal distance, both titled", "Doc", {{exact, "Doc"}, {exact, "Doc"}}, 0},
        {"nearer beats titled",
         "Doc",
         {{ScreenRect{103, 100, 400, 300}, "Doc"}, {ScreenRect{102, 100, 400, 300}, std::nullopt}},
         1},
        {"negative width", "Doc", {{ScreenRect{500, 100, -400, 300}, std::nullopt}}, 0},
        {"title fallback, one",
         "Doc",
         {{ScreenRect{0, 0, 10, 10}, "Other"}, {std::nullopt, "Doc"}},
         1},
        {"title fallback, two",
         "Doc",
         {{std::nullopt, "Doc"}, {std::nullopt, "Doc"}},
         std::nullopt},
        {"untitled window", std::nullopt, {{std::nullopt, "Doc"}}, std::nullopt},
        {"empty title", std::string(""), {{std::nullopt, std::string("")}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AXWindowMatcher::bestMatch(window(c.title), c.candidates), c.expected);
    }
}

} // namespace
} // namespace vorn
