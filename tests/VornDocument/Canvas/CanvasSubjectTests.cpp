#include "VornDocument/Canvas/CanvasSubject.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using Method = CanvasSubject::Method;
using Edge = CanvasSubject::Edge;

CanvasSubject decode(std::string_view json, bool lenient = false) {
    return readDocumentJSON<CanvasSubject>(json, lenient);
}

std::string failureOf(std::string_view json, bool lenient = false) {
    return documentReadFailure<CanvasSubject>(json, lenient);
}

TEST(CanvasSubjectTest, DefaultsTheEdgeByMethod) {
    EXPECT_EQ(CanvasSubject(Method::color, {.mask = "assets/m.png"}).edge, Edge::sharp);
    EXPECT_EQ(CanvasSubject(Method::subject, {.mask = "assets/m.png"}).edge, Edge::soft);
    EXPECT_EQ(CanvasSubject(Method::transparent).edge, Edge::soft);
    EXPECT_EQ(CanvasSubject(Method::color, {.edge = Edge::soft}).edge, Edge::soft);

    const auto stored = decode(R"({"method":"color","mask":"assets/m.png"})");
    EXPECT_EQ(stored.edge, Edge::sharp);
    EXPECT_EQ(stored.toJSON(), nlohmann::ordered_json::parse(
                                   R"({"mask":"assets/m.png","method":"color","edge":"sharp"})"));
}

TEST(CanvasSubjectTest, ReadsAndWritesEveryField) {
    const CanvasSubject full(Method::subject, {.mask = "assets/subject-mask.png",
                                               .instances = std::vector<int>{1, 3},
                                               .found = 4,
                                               .tolerance = 0,
                                               .color = RGBAColor{255, 255, 255, 255},
                                               .edge = Edge::sharp});
    EXPECT_EQ(full.toJSON(), nlohmann::ordered_json::parse(R"({"mask":"assets/subject-mask.png",
        "method":"subject","instances":[1,3],"found":4,"tolerance":0.0,"color":"#FFFFFFFF",
        "edge":"sharp"})"));
    const CanvasSubject transparent(Method::transparent);
    EXPECT_EQ(transparent.toJSON(),
              nlohmann::ordered_json::parse(R"({"method":"transparent","edge":"soft"})"));
    for (const bool lenient : {false, true})
        for (const auto& subject : {full, transparent}) {
            EXPECT_EQ(decode(subject.toJSON().dump(), lenient), subject);
            EXPECT_EQ(std::hash<CanvasSubject>{}(decode(subject.toJSON().dump(), lenient)),
                      std::hash<CanvasSubject>{}(subject));
        }
}

TEST(CanvasSubjectTest, RefusesAStoredSubjectThatCannotBeDrawn) {
    const std::pair<const char*, std::string> cases[] = {
        {R"({"method":"color"})",
         "invalid document: at mask: a color subject needs its mask asset (\"assets/...\")"},
        {R"({"method":"subject","edge":"soft"})",
         "invalid document: at mask: a subject subject needs its mask asset (\"assets/...\")"},
        {R"({"method":"color","mask":"assets/m.png","tolerance":0.6})",
         "invalid document: at tolerance: subject tolerance is 0 to 0.5; got 0.6"},
        {R"({"method":"color","mask":"assets/m.png","tolerance":-1})",
         "invalid document: at tolerance: subject tolerance is 0 to 0.5; got -1.0"},
        {R"({"mask":"assets/m.png"})",
         "invalid document: at method: required field 'method' is missing"},
        {R"({"method":"Color","mask":"assets/m.png"})",
         "invalid document: at method: has an unknown value \"Color\""},
        {R"({"method":"transparent","edge":"hard"})",
         "invalid document: at edge: has an unknown value \"hard\""},
        {R"({"method":"transparent","instances":[1.5]})",
         "invalid document: at instances[0]: must be a whole number"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(failureOf(json), message);
    }
    // Percentages are a request's convenience, never a stored value's.
    EXPECT_EQ(failureOf(R"({"method":"color","mask":"assets/m.png","tolerance":3})", true),
              "invalid document: at tolerance: subject tolerance is 0 to 0.5; got 3.0");
}

TEST(CanvasSubjectTest, RefusesUnknownKeysOnlyWhenLenient) {
    const char* json = R"({"method":"transparent","edges":"soft"})";
    EXPECT_EQ(decode(json), CanvasSubject(Method::transparent));
    const std::string message = failureOf(json, true);
    EXPECT_NE(message.find("unknown field 'edges' for subject"), std::string::npos) << message;
}

} // namespace
} // namespace vorn
