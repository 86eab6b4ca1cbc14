#include "VornDocument/Canvas/SubjectRequest.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using Edge = CanvasSubject::Edge;

SubjectRequest decode(std::string_view json, bool lenient) {
    return readDocumentJSON<SubjectRequest>(json, lenient);
}

std::string failureOf(std::string_view json, bool lenient) {
    return documentReadFailure<SubjectRequest>(json, lenient);
}

SubjectRequest enabled(SubjectChoice method) { return SubjectRequest{.method = method}; }

TEST(SubjectChoiceTest, NamesMethodsLoosely) {
    const std::pair<const char*, std::optional<SubjectChoice>> cases[] = {
        {"Automatic", SubjectChoice::automatic},
        {"YES", SubjectChoice::automatic},
        {"Vision", SubjectChoice::subject},
        {"foreground", SubjectChoice::subject},
        {"Flat color", SubjectChoice::color},
        {"flat-colour", SubjectChoice::color},
        {"FLAT_COLOR", SubjectChoice::color},
        {"Instant Alpha", SubjectChoice::color},
        {"magic", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(subjectChoiceNamed(name), expected);
    }
    EXPECT_EQ(subjectChoiceFromRawValue("auto"), SubjectChoice::automatic);
    EXPECT_EQ(subjectChoiceFromRawValue("Auto"), std::nullopt);
}

TEST(SubjectChoiceTest, CodesAStandAloneChoiceAsItsRawValue) {
    EXPECT_EQ(jsonFrom(SubjectChoice::automatic), "auto");
    for (const bool lenient : {false, true}) {
        EXPECT_EQ(readDocumentJSON<SubjectChoice>(R"("color")", lenient), SubjectChoice::color);
        EXPECT_EQ(documentReadFailure<SubjectChoice>(R"("vision")", lenient),
                  "invalid document: at (root): has an unknown value \"vision\"");
    }
}

TEST(SubjectRequestTest, ReadsSingleValueShortcuts) {
    const std::pair<const char*, SubjectRequest> cases[] = {
        {"true", enabled(SubjectChoice::automatic)},
        {R"("auto")", enabled(SubjectChoice::automatic)},
        {R"("Automatic")", enabled(SubjectChoice::automatic)},
        {R"("yes")", enabled(SubjectChoice::automatic)},
        {R"("Instant Alpha")", enabled(SubjectChoice::color)},
        {R"("Vision")", enabled(SubjectChoice::subject)},
        {"false", SubjectRequest::off()},
        {"null", SubjectRequest::off()},
        {R"("none")", SubjectRequest::off()},
        {R"("Restore")", SubjectRequest::off()},
        {R"("keep")", SubjectRequest::off()},
        {"{}", enabled(SubjectChoice::automatic)},
    };
    for (const bool lenient : {false, true})
        for (const auto& [json, expected] : cases) {
            SCOPED_TRACE(json);
            EXPECT_EQ(decode(json, lenient), expected);
        }
}

TEST(SubjectRequestTest, ReadsTheObjectForm) {
    const auto request = decode(R"({"method":"flat color","tolerance":10})", true);
    EXPECT_EQ(request, (SubjectRequest{.method = SubjectChoice::color, .tolerance = 0.1}));
    EXPECT_EQ(request.toJSON(),
              nlohmann::ordered_json::parse(R"({"method":"color","tolerance":0.1})"));

    EXPECT_EQ(decode(R"({"edge":"Feathered"})", false), (SubjectRequest{.edge = Edge::soft}));
    EXPECT_EQ(decode(R"({"edge":"CRISP","trim":false,"tolerance":0.5})", true),
              (SubjectRequest{.edge = Edge::sharp, .tolerance = 0.5, .trim = false}));
    EXPECT_EQ(decode(R"({"tolerance":50})", true).tolerance, 0.5);
    EXPECT_EQ(decode(R"({"tolerance":0})", false).tolerance, 0.0);
}

TEST(SubjectRequestTest, WritesTheShortestFormThatKeepsTheValue) {
    const std::pair<SubjectRequest, const char*> cases[] = {
        {SubjectRequest::off(), "false"},
        {SubjectRequest{.isEnabled = false, .method = SubjectChoice::color, .trim = false},
         "false"},
        {enabled(SubjectChoice::automatic), R"("auto")"},
        {enabled(SubjectChoice::subject), R"("subject")"},
        {SubjectRequest{.trim = false}, R"({"method":"auto","trim":false})"},
        {SubjectRequest{.method = SubjectChoice::subject, .edge = Edge::sharp},
         R"({"method":"subject","edge":"sharp"})"},
    };
    for (const auto& [request, json] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(request.toJSON(), nlohmann::ordered_json::parse(json));
    }
    for (const auto& request : {enabled(SubjectChoice::color), SubjectRequest::off(),
                                SubjectRequest{.method = SubjectChoice::subject,
                                .edge = Edge::soft,
                                .tolerance = 0.2,
                                .trim = false}})
        for (const bool lenient : {false, true})
            EXPECT_EQ(decode(request.toJSON().dump(), lenient), request);
}

TEST(SubjectRequestTest, RefusesBadValuesWithTheirMessages) {
    struct Case {
        const char* json;
        bool lenient;
        std::string message;
    };
    const Case cases[] = {
        {R"("magic")", false,
         "invalid document: at (root): subject is true, \"auto\", \"subject\", \"color\", false "
         "(restore the background) or "
         "{\"method\": ..., \"edge\": \"soft\" | \"sharp\", \"tolerance\": 0.03}; got \"magic\""},
        {R"({"method":"magic"})", true,
         "invalid document: at method: subject method is auto, subject or color; got \"magic\""},
        {R"({"edge":"blurry"})", true,
         "invalid document: at edge: subject edge is soft or sharp; got \"blurry\""},
        {R"({"method":"flat color","tolerance":10})", false,
         "invalid document: at tolerance: subject tolerance is 0 to 0.5; got 10.0"},
        {R"({"tolerance":1})", true,
         "invalid document: at tolerance: subject tolerance is 0 to 0.5; got 1.0"},
        {R"({"tolerance":51})", true,
         "invalid document: at tolerance: subject tolerance is 0 to 0.5; got 51.0"},
        {R"({"tolerance":-0.1})", true,
         "invalid document: at tolerance: subject tolerance is 0 to 0.5; got -0.1"},
        {R"({"trim":"no"})", false,
         "invalid document: at trim: expected a boolean but found a string instead"},
        {"3", false, "invalid document: at (root): expected an object but found a number instead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(failureOf(c.json, c.lenient), c.message);
    }
}

TEST(SubjectRequestTest, RefusesUnknownKeysOnlyWhenLenient) {
    EXPECT_EQ(decode(R"({"mode":"color"})", false), enabled(SubjectChoice::automatic));
    const std::string message = failureOf(R"({"mode":"color"})", true);
    EXPECT_NE(message.find("unknown field 'mode' for subject"), std::string::npos) << message;
    EXPECT_EQ(SubjectRequest::synonyms().at("trimToSubject"), "trim");
    EXPECT_EQ(SubjectRequest::synonyms().size(), 9U);
}

} // namespace
} // namespace vorn
