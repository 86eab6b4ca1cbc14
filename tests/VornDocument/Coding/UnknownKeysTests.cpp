#include "VornDocument/Coding/UnknownKeys.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

const FieldNames canvasKeys{"background", "border",  "cornerRadius", "cutouts",
                            "edgeEffect", "grain",   "height",       "inset",
                            "mark",       "padding", "scale",        "shadow",
                            "size",       "subject", "watermark",    "width"};

std::optional<std::string> canvasExplanation(std::string_view name) {
    if (name == "crop" || name == "items")
        return "crop goes at the top level of the spec, next to canvas, not inside it";
    return std::nullopt;
}

struct Canvas {
    double width = 0;
    static Canvas fromJSON(const JSONReader& in) {
        rejectUnknownKeys(in, canvasKeys, "canvas", {"colour"}, canvasExplanation);
        return {in.optional<double>("width").value_or(0)};
    }
};

TEST(UnknownKeysTest, StrictReadingIgnoresUnknownMembers) {
    EXPECT_EQ(readDocumentJSON<Canvas>(R"({"width": 4, "widh": 3})", false).width, 4);
    EXPECT_EQ(readDocumentJSON<Canvas>(R"({"width": 4})", true).width, 4);
}

TEST(UnknownKeysTest, LenientReadingNamesEveryUnknownMemberAtOnce) {
    const std::string allowed =
        "; allowed: background, border, cornerRadius, cutouts, edgeEffect, grain, height, inset, "
        "mark, padding, scale, shadow, size, subject, watermark, width";
    const std::pair<const char*, std::string> cases[] = {
        {R"({"widh": 1, "crop": [0, 0, 1, 1]})",
         "unknown fields 'crop', 'widh' for canvas ('crop': crop goes at the top level of the "
         "spec, next to canvas, not inside it. did you mean 'width' for 'widh'?)"},
        // One explanation serves both names; the second gets no note and no suggestion.
        {R"({"items": [], "crop": 1})",
         "unknown fields 'crop', 'items' for canvas ('crop': crop goes at the top level of the "
         "spec, next to canvas, not inside it.)"},
        {R"({"zzzzzz": 1})", "unknown field 'zzzzzz' for canvas"},
        {R"({"color": 1})",
         "unknown field 'color' for canvas (did you mean 'colour' for 'color'?)"},
        {R"({"Padding": 1, "shadw": 2, "qq": 3})",
         "unknown fields 'Padding', 'qq', 'shadw' for canvas (did you mean 'padding' for "
         "'Padding'? did you mean 'shadow' for 'shadw'?)"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<Canvas>(json, true),
                  "invalid document: at (root): " + message + allowed);
    }
}

TEST(UnknownKeysTest, FailsAtTheObjectsOwnPath) {
    struct Holder {
        static Holder fromJSON(const JSONReader& in) {
            for (const auto& item : in.member("items").elements()) item.as<Canvas>();
            return {};
        }
    };
    EXPECT_EQ(documentReadFailure<Holder>(R"({"items": [{}, {"x": 1}]})", true),
              "invalid document: at items[1]: unknown field 'x' for canvas; allowed: background, "
              "border, cornerRadius, cutouts, edgeEffect, grain, height, inset, mark, padding, "
              "scale, shadow, size, subject, watermark, width");
    EXPECT_EQ(documentReadFailure<Holder>(R"({"items": [[]]})", true),
              "invalid document: at items[0]: expected an object but found an array instead");
}

} // namespace
} // namespace vorn
