#include "VornCore/Capture/CaptureTarget.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/DecodeFailure.hpp"
#include "VornCore/JSON/JSONDecodingError.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

constexpr const char* exactlyOne =
    "a capture target has exactly one of display, window, region, app, device";

TEST(CaptureTargetTest, WritesOneKeyPerCaseAndReadsItBack) {
    struct Case {
        CaptureTarget target;
        const char* json;
    };
    const Case cases[] = {
        {CaptureTarget::display(4294967295U), R"({"display":{"id":4294967295}})"},
        {CaptureTarget::window(42), R"({"window":{"id":42}})"},
        {CaptureTarget::region({-1440, 0, 1440, 900.5}),
         R"({"region":{"x":-1440,"y":0,"width":1440,"height":900.5}})"},
        {CaptureTarget::app("org.example.Editor"),
         R"({"app":{"bundleIdentifier":"org.example.Editor"}})"},
        {CaptureTarget::device("00008110-0001"), R"({"device":{"id":"00008110-0001"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(c.target.toJSON(), nlohmann::ordered_json::parse(c.json));
        EXPECT_EQ(decodeJSONText<CaptureTarget>(c.json), c.target);
    }
}

TEST(CaptureTargetTest, ReadsTheOlderWrappedRegionAndWritesItUnwrapped) {
    const auto wrapped =
        decodeJSONText<CaptureTarget>(R"({"region":{"_0":{"x":1,"y":2,"width":3,"height":4}}})");
    EXPECT_EQ(wrapped, CaptureTarget::region({1, 2, 3, 4}));
    EXPECT_EQ(wrapped.toJSON(),
              nlohmann::ordered_json::parse(R"({"region":{"x":1,"y":2,"width":3,"height":4}})"));
}

TEST(CaptureTargetTest, IgnoresKeysOutsideTheFiveCases) {
    EXPECT_EQ(decodeJSONText<CaptureTarget>(R"({"display":{"id":7,"name":"x"},"note":1})"),
              CaptureTarget::display(7));
}

// Cases with the same payload are told apart.
struct CaptureTargetSamples {
    using Value = CaptureTarget;
    static std::vector<CaptureTarget> distinct() {
        return {CaptureTarget::display(1), CaptureTarget::window(1), CaptureTarget::app("a"),
                CaptureTarget::device("a"), CaptureTarget::region({0, 0, 1, 1})};
    }
    static std::vector<std::pair<CaptureTarget, CaptureTarget>> alike() {
        return {{CaptureTarget::region({0.0, 0, 1, 1}), CaptureTarget::region({-0.0, 0, 1, 1})}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(CaptureTarget, ValueSemanticsTest, CaptureTargetSamples);

TEST(CaptureTargetTest, RejectsMalformedTargetsNamingThePath) {
    const std::pair<const char*, std::string> cases[] = {
        {R"({})", std::string("$ ") + exactlyOne},
        {R"({"other":{}})", std::string("$ ") + exactlyOne},
        {R"({"display":{"id":1},"window":{"id":2}})", std::string("$ ") + exactlyOne},
        {R"({"display":{"id":1},"region":null})", std::string("$ ") + exactlyOne},
        {R"([{"display":{"id":1}}])", "$ must be an object"},
        {R"({"display":3})", "$.display must be an object"},
        {R"({"display":null})", "$.display must not be null"},
        {R"({"display":{}})", "$.display.id is missing"},
        {R"({"window":{"id":"42"}})", "$.window.id must be a whole number"},
        {R"({"window":{"id":1.5}})", "$.window.id must be a whole number"},
        {R"({"window":{"id":4294967296}})",
         "$.window.id must be a whole number between 0 and 4294967295"},
        {R"({"display":{"id":-1}})",
         "$.display.id must be a whole number between 0 and 4294967295"},
        {R"({"region":[1,2,3,4]})", "$.region must be an object"},
        {R"({"region":{"x":1,"y":2,"width":3}})", "$.region.height is missing"},
        {R"({"region":{"_0":{"x":1,"y":2,"width":3}}})", "$.region._0.height is missing"},
        {R"({"app":{}})", "$.app.bundleIdentifier is missing"},
        {R"({"app":{"bundleIdentifier":5}})", "$.app.bundleIdentifier must be a string"},
        {R"({"device":{"id":5}})", "$.device.id must be a string"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodeFailure<CaptureTarget>(json), message);
    }
}

TEST(CaptureTargetTest, NotExactlyOneCaseIsDataCorruptedWithTheFixedDescription) {
    for (const char* json : {R"({})", R"({"display":{"id":1},"window":{"id":2}})"}) {
        SCOPED_TRACE(json);
        try {
            decodeJSONText<CaptureTarget>(json);
            ADD_FAILURE() << "decoded without an error";
        } catch (const JSONDecodingError& error) {
            EXPECT_EQ(error.kind(), JSONDecodingError::Kind::dataCorrupted);
            EXPECT_TRUE(error.codingPath().empty());
            EXPECT_EQ(error.problem(), exactlyOne);
        }
    }
}

TEST(CaptureTargetTest, AFaultInsideARecordNamesTheFullPath) {
    struct Request {
        CaptureTarget target;
        static Request fromJSON(const JSONReader& in) {
            return {in.required<CaptureTarget>("target")};
        }
    };
    EXPECT_EQ(decodeFailure<Request>(R"({"target":{}})"), std::string("$.target ") + exactlyOne);
}

} // namespace
} // namespace vorn
