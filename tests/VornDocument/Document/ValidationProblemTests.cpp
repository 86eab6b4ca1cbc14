#include "VornDocument/Document/ValidationProblem.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using Severity = ValidationProblem::Severity;
using Code = ValidationProblem::Code;

TEST(ValidationProblemTest, DescribesItselfInOneLine) {
    const ValidationProblem problem(Severity::error, Code::duplicateID, "items[2].id", "title",
                                    "id 'title' is already used by items[0]");
    EXPECT_EQ(problem.description(),
              "error duplicate_id at items[2].id: id 'title' is already used by items[0]");
    const ValidationProblem warning(Severity::warning, Code::outOfBounds, "crop", std::nullopt,
                                    "x");
    EXPECT_EQ(warning.description(), "warning out_of_bounds at crop: x");
}

TEST(ValidationProblemTest, WritesEveryCodeAndReadsItBack) {
    const std::pair<Code, const char*> codes[] = {
        {Code::invalidCanvas, "invalid_canvas"},     {Code::emptyID, "empty_id"},
        {Code::duplicateID, "duplicate_id"},         {Code::emptyText, "empty_text"},
        {Code::unknownPreset, "unknown_preset"},     {Code::outOfBounds, "out_of_bounds"},
        {Code::invalidGeometry, "invalid_geometry"}, {Code::invalidValue, "invalid_value"},
        {Code::invalidAnchor, "invalid_anchor"},     {Code::invalidAssetPath, "invalid_asset_path"},
        {Code::missingAsset, "missing_asset"},
    };
    for (const auto& [code, raw] : codes) {
        SCOPED_TRACE(raw);
        const ValidationProblem problem(Severity::warning, code, "canvas", "a", "m");
        const auto json = problem.toJSON();
        EXPECT_EQ(json, nlohmann::ordered_json({{"severity", "warning"},
                                                {"code", raw},
                                                {"itemID", "a"},
                                                {"path", "canvas"},
                                                {"message", "m"}}));
        EXPECT_EQ(decodeJSON<ValidationProblem>(json), problem);
    }
}

TEST(ValidationProblemTest, LeavesAnAbsentItemOutAndIgnoresUnknownKeys) {
    const ValidationProblem problem(Severity::error, Code::invalidCanvas, "canvas", std::nullopt,
                                    "m");
    EXPECT_FALSE(problem.toJSON().contains("itemID"));
    auto json = problem.toJSON();
    json["extra"] = 1;
    EXPECT_EQ(decodeJSON<ValidationProblem>(json), problem);
}

TEST(ValidationProblemTest, RefusesUnknownSeverityOrCodeAndMissingKeys) {
    const nlohmann::ordered_json good = {
        {"severity", "error"}, {"code", "empty_id"}, {"path", "items[0].id"}, {"message", "m"}};
    for (const auto& [key, value] : std::vector<std::pair<std::string, nlohmann::ordered_json>>{
             {"severity", "fatal"}, {"code", "emptyID"}, {"path", nullptr}, {"message", 3}}) {
        SCOPED_TRACE(key);
        auto json = good;
        if (value.is_null())
            json.erase(key);
        else
            json[key] = value;
        EXPECT_THROW(decodeJSON<ValidationProblem>(json), VornError);
    }
}

// An absent item is not an empty one.
struct ValidationProblemSamples {
    using Value = ValidationProblem;
    static std::vector<ValidationProblem> distinct() {
        return {ValidationProblem(Severity::error, Code::emptyID, "p", std::nullopt, "m"),
                ValidationProblem(Severity::error, Code::emptyID, "p", "", "m")};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ValidationProblem, ValueSemanticsTest, ValidationProblemSamples);

TEST(ValidationProblemTest, HasErrorsOnlyWithAnError) {
    const ValidationProblem warning(Severity::warning, Code::invalidValue, "p", std::nullopt, "m");
    const ValidationProblem error(Severity::error, Code::invalidValue, "p", std::nullopt, "m");
    EXPECT_FALSE(hasErrors({}));
    EXPECT_FALSE(hasErrors({warning, warning}));
    EXPECT_TRUE(hasErrors({warning, error}));
}

} // namespace
} // namespace vorn
