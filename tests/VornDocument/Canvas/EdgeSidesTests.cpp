#include "VornDocument/Canvas/EdgeSides.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

const EdgeSides topBottom{EdgeSides::top, EdgeSides::bottom};
const EdgeSides leftRight{EdgeSides::left, EdgeSides::right};

TEST(EdgeSidesTest, BehavesAsASetOfFourSides) {
    EXPECT_EQ((EdgeSides{EdgeSides::top, EdgeSides::right, EdgeSides::bottom, EdgeSides::left}),
              EdgeSides::all);
    EXPECT_EQ(EdgeSides::all.rawValue(), 15);
    EXPECT_EQ(EdgeSides(EdgeSides::RawValue{6}), (EdgeSides{EdgeSides::right, EdgeSides::bottom}));
    EXPECT_EQ(EdgeSides::all - topBottom, leftRight);
    EXPECT_EQ(topBottom & EdgeSides::top, EdgeSides::top);
    EXPECT_TRUE((topBottom & leftRight).isEmpty());
    EXPECT_TRUE(EdgeSides::all.contains(topBottom));
    EXPECT_FALSE(topBottom.contains(EdgeSides::left));
    EXPECT_TRUE(EdgeSides::top.isSubset(topBottom));
    EXPECT_TRUE(EdgeSides{}.isEmpty());
}

TEST(EdgeSidesTest, ParsesExactWordsStrictlyAndSpellingsLeniently) {
    const std::tuple<const char*, bool, std::optional<EdgeSides>> cases[] = {
        {"all", false, EdgeSides::all},       {"top", false, EdgeSides::top},
        {"left", false, EdgeSides::left},     {"Top", false, std::nullopt},
        {"upper", false, std::nullopt},       {"none", false, std::nullopt},
        {"Top", true, EdgeSides::top},        {"TOP", true, EdgeSides::top},
        {"upper", true, EdgeSides::top},      {" lower ", true, EdgeSides::bottom},
        {"leading", true, EdgeSides::left},   {"trailing", true, EdgeSides::right},
        {"vertical", true, leftRight},        {"LeftAndRight", true, leftRight},
        {"vertical-edges", true, topBottom},  {"horizontal", true, topBottom},
        {"top_bottom", true, topBottom},      {"All Sides", true, EdgeSides::all},
        {"everywhere", true, EdgeSides::all}, {"none", true, EdgeSides{}},
        {"diagonal", true, std::nullopt},
    };
    for (const auto& [word, lenient, sides] : cases) {
        SCOPED_TRACE(testing::Message() << word << (lenient ? " leniently" : " strictly"));
        EXPECT_EQ(EdgeSides::parse(word, lenient), sides);
    }
}

TEST(EdgeSidesTest, WritesAllAsAWordAndOtherSetsAsOrderedLists) {
    EXPECT_EQ(EdgeSides::all.toJSON(), "all");
    EXPECT_EQ((EdgeSides{EdgeSides::left, EdgeSides::top}).toJSON(),
              nlohmann::ordered_json({"top", "left"}));
    EXPECT_EQ(EdgeSides{}.toJSON(), nlohmann::ordered_json::array());
    for (const auto sides : {EdgeSides::all, EdgeSides{}, leftRight, EdgeSides::bottom})
        EXPECT_EQ(readDocumentJSON<EdgeSides>(sides.toJSON().dump(), false), sides);
}

TEST(EdgeSidesTest, ReadsWordsAndLists) {
    const std::tuple<const char*, bool, EdgeSides> cases[] = {
        {R"("all")", false, EdgeSides::all},
        {R"(["top", "right", "bottom", "left"])", false, EdgeSides::all},
        {R"(["left", "top", "left"])", false, EdgeSides{EdgeSides::top, EdgeSides::left}},
        {"[]", false, EdgeSides{}},
        {R"(["none", "all"])", true, EdgeSides::all},
        {R"("none")", true, EdgeSides{}},
        {R"(["Upper", "vertical"])", true, EdgeSides{EdgeSides::top, leftRight}},
    };
    for (const auto& [json, lenient, sides] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(readDocumentJSON<EdgeSides>(json, lenient), sides);
    }
}

TEST(EdgeSidesTest, RefusesUnknownWords) {
    const std::tuple<const char*, bool, std::string> cases[] = {
        {R"("diagonal")", true,
         R"(at (root): "diagonal" is not a valid side; use "all" or a list of "top", "right", "bottom", "left")"},
        {R"("Top")", false,
         R"(at (root): "Top" is not a valid side; use "all" or a list of "top", "right", "bottom", "left")"},
        {R"(["top", "diagonal"])", true,
         R"(at [1]: "diagonal" is not a valid side; use "top", "right", "bottom", "left" or "all")"},
        {"3", true, "at (root): expected an array but found a number instead"},
        {"[3]", false, "at [0]: expected a string but found a number instead"},
    };
    for (const auto& [json, lenient, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<EdgeSides>(json, lenient), "invalid document: " + message);
    }
}

} // namespace
} // namespace vorn
