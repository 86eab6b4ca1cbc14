#include "VornDocument/Coding/DecodingFailure.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vorn {
namespace {

using Kind = JSONDecodingError::Kind;

TEST(DecodingFailureTest, DescribesCodingPaths) {
    const std::pair<JSONPath, std::string> cases[] = {
        {{}, "(root)"},
        {{"items", std::size_t{3}, "style"}, "items[3].style"},
        {{std::size_t{0}, "kind"}, "[0].kind"},
        {{"items", "Index 2", "rect"}, "items[2].rect"},
        {{"Index ", "Index x", "Index 2b"}, "Index .Index x.Index 2b"},
        {{"a b", "c"}, "a b.c"},
    };
    for (const auto& [path, text] : cases) EXPECT_EQ(describe(path), text);
}

VornError mapped(const std::exception_ptr& failure) {
    return vornError(failure, "invalid_document", "invalid annotation input");
}

template <class E>
VornError mapped(const E& failure) {
    return mapped(std::make_exception_ptr(failure));
}

TEST(DecodingFailureTest, WordsEachKindOfReadingFailure) {
    const JSONPath from{"items", std::size_t{0}, "from"};
    const std::pair<JSONDecodingError, std::string> cases[] = {
        {JSONDecodingError(Kind::keyNotFound, {"items", std::size_t{3}, "kind"}, "is missing"),
         "at items[3].kind: required field 'kind' is missing"},
        {JSONDecodingError(Kind::typeMismatch, from, "must be an object", "an object", "a string"),
         "at items[0].from: expected an object but found a string instead (a position is [x, y] "
         R"(or {"anchor": {"ocr": "text"}, "edge": "left"}))"},
        {JSONDecodingError(Kind::typeMismatch, {"crop"}, "must be an array", "an array", "null"),
         "at crop: expected an array but found null instead (a rect is [x, y, width, height] or "
         R"({"anchor": {"ocr": "text"}, "padding": 4}))"},
        {JSONDecodingError(Kind::typeMismatch, {}, "must be a number", "a number", ""),
         "at (root): expected a number"},
        {JSONDecodingError(Kind::typeMismatch, {"x"}, "must be a whole number"),
         "at x: must be a whole number"},
        {JSONDecodingError(Kind::valueNotFound, {"width"}, "must not be null", "a number"),
         "at width: missing a number value"},
        {JSONDecodingError(Kind::valueNotFound, {"canvas"}, "must not be null"),
         "at canvas: missing value"},
        {JSONDecodingError(Kind::dataCorrupted, {"items", std::size_t{1}, "head"},
                           R"("wavy" is not a valid arrow head)"),
         R"(at items[1].head: "wavy" is not a valid arrow head)"},
    };
    for (const auto& [failure, message] : cases) {
        SCOPED_TRACE(message);
        const auto error = mapped(failure);
        EXPECT_EQ(error.code(), "invalid_document");
        EXPECT_EQ(error.message(), "invalid annotation input: " + message);
        EXPECT_FALSE(error.reason().has_value());
    }
}

TEST(DecodingFailureTest, KeepsOtherVornErrorsAndWrapsOtherFailures) {
    const VornError own("anchor_not_resolved", "no text 'Save' on screen", "ocr");
    EXPECT_EQ(mapped(own), own);

    const auto other = mapped(std::runtime_error("stream ended"));
    EXPECT_EQ(other.code(), "invalid_document");
    EXPECT_EQ(other.message(), "invalid annotation input: stream ended");

    EXPECT_EQ(mapped(std::make_exception_ptr(42)).message(),
              "invalid annotation input: unknown failure");
}

TEST(DecodingFailureTest, HintsShapesOnlyForPositionAndRegionMembers) {
    const std::string position = shapeHint("at");
    const std::string region = shapeHint("rect");
    EXPECT_EQ(position,
              R"( (a position is [x, y] or {"anchor": {"ocr": "text"}, "edge": "left"}))");
    EXPECT_EQ(region,
              R"( (a rect is [x, y, width, height] or {"anchor": {"ocr": "text"}, "padding": 4}))");
    for (const auto* name : {"from", "to", "tail", "target", "control"})
        EXPECT_EQ(shapeHint(name), position) << name;
    for (const auto* name : {"source", "display", "crop"})
        EXPECT_EQ(shapeHint(name), region) << name;
    for (const auto* name : {"At", "width", "", "rects"}) EXPECT_EQ(shapeHint(name), "") << name;
}

} // namespace
} // namespace vorn
