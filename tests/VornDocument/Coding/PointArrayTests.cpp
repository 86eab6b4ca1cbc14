#include "VornDocument/Coding/PointArray.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/Coding/RectArray.hpp"
#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

TEST(PointArrayTest, ReadsTheArrayAndTheObjectForm) {
    for (const auto* json : {"[1, 2]", R"({"x": 1, "y": 2})", R"({"x": 1, "y": 2, "z": 9})"}) {
        SCOPED_TRACE(json);
        EXPECT_EQ(readDocumentJSON<PointArray>(json, false), (PointArray{1, 2}));
    }
    EXPECT_EQ(readDocumentJSON<RectArray>("[1, 2, 3, 4]", false), (RectArray{1, 2, 3, 4}));
    EXPECT_EQ(readDocumentJSON<RectArray>(R"({"x":1,"y":2,"width":3,"height":-4,"w":0})", true),
              (RectArray{1, 2, 3, -4}));
}

TEST(PointArrayTest, WritesTheCompactArrayAndReadsItBack) {
    EXPECT_EQ(PointArray(1.5, -2).toJSON().dump(), "[1.5,-2.0]");
    EXPECT_EQ(RectArray(1, 2, 3, 4.25).toJSON().dump(), "[1.0,2.0,3.0,4.25]");
    const RectArray rect{0.5, 1, 2, 3};
    EXPECT_EQ(readDocumentJSON<RectArray>(rect.toJSON().dump(), false), rect);
    EXPECT_THROW(PointArray(NAN, 0).toJSON(), VornError);
}

TEST(PointArrayTest, RefusesOtherShapesNamingThePath) {
    struct Case {
        const char* json;
        bool rect;
        std::string message;
    };
    const Case cases[] = {
        {"[1, 2, 3]", false, "invalid document: at (root): a point is [x, y] (2 numbers), got 3"},
        {"[]", false, "invalid document: at (root): a point is [x, y] (2 numbers), got 0"},
        {R"([1, "2"])", false,
         "invalid document: at [1]: expected a number but found a string instead"},
        {R"({"x": 1})", false, "invalid document: at y: required field 'y' is missing"},
        {R"("1,2")", false,
         "invalid document: at (root): expected an object but found a string instead"},
        {"[1, 2]", true,
         "invalid document: at (root): a rect is [x, y, width, height] (4 numbers), got 2"},
        {R"({"x": 1, "y": 2, "width": 3})", true,
         "invalid document: at height: required field 'height' is missing"},
        {R"({"x": 1, "y": 2, "width": 3, "height": null})", true,
         "invalid document: at height: missing a number value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(c.rect ? documentReadFailure<RectArray>(c.json, false)
                         : documentReadFailure<PointArray>(c.json, false),
                  c.message);
    }
}

struct PointArraySamples {
    using Value = PointArray;
    static std::vector<PointArray> distinct() { return {{0, 1}, {1, 0}}; }
    static std::vector<std::pair<PointArray, PointArray>> alike() {
        return {{{0.0, 1}, {-0.0, 1}}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(PointArray, ValueSemanticsTest, PointArraySamples);

struct RectArraySamples {
    using Value = RectArray;
    static std::vector<RectArray> distinct() { return {{1, 2, 3, 4}, {4, 3, 2, 1}}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(RectArray, ValueSemanticsTest, RectArraySamples);

} // namespace
} // namespace vorn
