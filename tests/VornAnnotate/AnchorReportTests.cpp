#include "VornAnnotate/AnchorReport.hpp"

#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace vorn {
namespace {

using TextMatch = VornAnchor::TextMatch;

// Knows which (text, mode) pairs are on screen and how often; everything else is not found.
class ScriptedResolver final : public AnchorResolving {
public:
    std::map<std::pair<std::string, TextMatch::Case>, int> matches;

    PixelRect frame(const VornAnchor& anchor) const override {
        const auto* query = anchor.ocrQuery();
        if (query == nullptr)
            throw VornError(VornError::Code::anchorNotResolved,
                            "point anchors need the capture's metadata to map screen points to "
                            "pixels");
        const auto found = matches.find({query->text, query->match.value()});
        if (found == matches.end() || query->occurrence >= found->second)
            throw VornError(VornError::Code::anchorNotResolved, "no OCR text matches the query");
        return {0, 0, 10, 10};
    }
};

TEST(AnchorReportTest, AdvisesHowToFixAnOCRQuery) {
    struct Case {
        const char* name;
        VornAnchor::OCRQuery query;
        std::map<std::pair<std::string, TextMatch::Case>, int> matches;
        std::string advice;
    };
    const Case cases[] = {
        {"too high an occurrence",
         {"Save", TextMatch::exact, 2},
         {{{"Save", TextMatch::exact}, 2}},
         R"(Only 2 matches were found and "occurrence" is 0-based: use 0 to 1.)"},
        {"inside a longer word",
         {"Save", TextMatch::exact, 0},
         {{{"Save", TextMatch::contains}, 1}},
         R"(It appears inside a longer word; use "match": "contains".)"},
        {"some words found",
         {"Open the file", TextMatch::contains, 0},
         {{{"Open", TextMatch::contains}, 1}, {{"file", TextMatch::contains}, 1}},
         R"(Only 2 of its 3 words were recognized ("Open", "file"); anchor on those, or check )"
         "the text with the ocr tool (`vorn ocr <image>`)."},
        {"words on two lines",
         {"Save as copy", TextMatch::contains, 0},
         {{{"Save", TextMatch::contains}, 1},
          {{"as", TextMatch::contains}, 1},
          {{"copy", TextMatch::contains}, 1},
          {{"Save as", TextMatch::contains}, 1}},
         "Each word is on screen, but not together on one OCR line (OCR splits lines and reads "
         R"(punctuation its own way); anchor on the part that is on one line, such as "Save as".)"},
        {"punctuation only",
         {"...", TextMatch::contains, 0},
         {},
         "Check what OCR reads with the ocr tool (`vorn ocr <image>`) and copy the visible text, "
         R"(or use "match": "contains" with a shorter, distinctive part. Explicit pixel )"
         "coordinates always work."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedResolver resolver;
        resolver.matches = c.matches;
        EXPECT_EQ(AnchorReport::ocrSuggestion(c.query, resolver), c.advice);
    }
}

TEST(AnchorReportTest, ListsEachUnresolvedFieldWithItsDescription) {
    const Item callout("c", ItemCallout{.at = Position::anchored(VornAnchor::ocr("Missing")),
                                        .text = "Look",
                                        .tail = Position::anchored(VornAnchor::ocr("Missing"))});
    const Item pointed("p",
                       ItemRectangle{.rect = Region::anchored(VornAnchor::point({120, 45.5}))});
    ScriptedResolver resolver;

    const auto entries = AnchorReport::unresolved(callout, resolver);
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].field, "at");
    EXPECT_EQ(entries[1].field, "tail");
    EXPECT_EQ(entries[0].searched, R"(ocr exact "Missing" (occurrence 0))");
    EXPECT_EQ(entries[0].anchorKind, "ocr");

    const auto point = AnchorReport::unresolved(pointed, resolver);
    ASSERT_EQ(point.size(), 1U);
    EXPECT_EQ(point[0].searched, "point (120, 45.5) in screen points");
    EXPECT_EQ(point[0].reason,
              "point anchors need the capture's metadata to map screen points to pixels");
    EXPECT_TRUE(AnchorReport::unresolved(Item("pen", ItemPen{.points = {{0, 0}, {5, 5}}}), resolver)
                    .empty());
}

} // namespace
} // namespace vorn
