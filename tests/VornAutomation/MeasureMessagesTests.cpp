#include "VornAutomation/MeasureMessages.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "VornCore/VornError.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace vorn {
namespace {

MeasureParams measuring(MeasureTarget from, std::optional<MeasureTarget> to = std::nullopt) {
    return {.source = ImageSource::agentCapture("capture-1"),
            .from = std::move(from),
            .to = std::move(to)};
}

MeasureParams with(const std::function<void(MeasureParams&)>& change) {
    auto params = measuring(MeasureTarget::pixel({3, 4}));
    change(params);
    return params;
}

const MeasureTarget box = MeasureTarget::rect({0, 0, 10, 10});

TEST(MeasureMessagesTest, ValidateReportsTheFirstFaultInOrder) {
    using AX = VornAnchor::AXQuery;
    struct Case {
        MeasureParams params;
        const char* message; // nullptr: valid
    };
    const Case cases[] = {
        {with([](auto&) {}), nullptr},
        {MeasureParams{.source = ImageSource::file("a.png"), .from = MeasureTarget::pixel({-1, 0})},
         "source.path must be an absolute path"},
        {measuring(MeasureTarget::pixel({-1, 0})),
         "from.at must be a pixel of the image: x and y 0 or more"},
        {measuring(MeasureTarget::pixel({std::numeric_limits<double>::infinity(), 0})),
         "from.at must be a pixel of the image: x and y 0 or more"},
        {measuring(box, MeasureTarget::rect({0, 0, 0, 5})),
         "to.rect needs a width and height above 0"},
        {measuring(MeasureTarget::rect({-5, -5, 1, 1})), nullptr},
        {measuring(MeasureTarget::anchor(VornAnchor::ocr(" \n\t "))), "from.ocr must not be empty"},
        {measuring(
             MeasureTarget::anchor(VornAnchor::ocr("Save", VornAnchor::TextMatch::exact, -1))),
         "from.occurrence must be 0 or more"},
        {measuring(box, MeasureTarget::anchor(VornAnchor::ax(AX{}))),
         "to.ax needs at least one of role, title, identifier, value"},
        {measuring(box, MeasureTarget::anchor(VornAnchor::ax(
                            AX{"", std::nullopt, std::nullopt, std::nullopt, std::nullopt}))),
         nullptr},
        {measuring(box, MeasureTarget::anchor(VornAnchor::point({-10, -10}))), nullptr},
        {with([](auto& p) {
             p.to = box;
             p.bounds = true;
             p.tolerance = 500;
         }),
         "bounds measures one thing: leave out to"},
        {with([](auto& p) {
             p.to = box;
             p.bounds = false;
         }),
         nullptr},
        {with([](auto& p) {
             p.from = MeasureTarget::pixel({-1, -1});
             p.tolerance = -1;
         }),
         "from.at must be a pixel of the image: x and y 0 or more"},
        {with([](auto& p) { p.tolerance = 128; }), nullptr},
        {with([](auto& p) { p.tolerance = 129; }), "tolerance must be 0...128"},
        {with([](auto& p) { p.tolerance = -1; }), "tolerance must be 0...128"},
        {with([](auto& p) { p.scale = 8; }), nullptr},
        {with([](auto& p) { p.scale = 0.005; }), nullptr},
        {with([](auto& p) { p.scale = 0; }), "scale must be above 0 and at most 8"},
        {with([](auto& p) { p.scale = 8.5; }), "scale must be above 0 and at most 8"},
        {with([](auto& p) { p.scale = std::numeric_limits<double>::quiet_NaN(); }),
         "scale must be above 0 and at most 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message == nullptr ? "valid" : c.message);
        if (c.message == nullptr)
            EXPECT_NO_THROW(c.params.validate());
        else
            test::expectVornError([&] { c.params.validate(); },
                                  VornError::invalidArgument(c.message));
    }
}

TEST(MeasureMessagesTest, ReadsATargetInOneOfItsThreeForms) {
    const auto read = [](const char* json) { return WireCoding::decode<MeasureTarget>(json); };
    EXPECT_EQ(read(R"({"at":{"x":1,"y":2}})"), MeasureTarget::pixel({1, 2}));
    EXPECT_EQ(read(R"({"rect":{"x":1,"y":2,"width":3,"height":4}})"),
              MeasureTarget::rect({1, 2, 3, 4}));
    const auto ocr = read(R"({"ocr":"Save"})");
    EXPECT_EQ(ocr.ocrQuery()->text, "Save");
    EXPECT_FALSE(ocr.isAX());
    EXPECT_TRUE(read(R"({"ax":{"role":"AXButton"}})").isAX());
    for (const char* json : {R"({"at":{"x":1,"y":2},"rect":{"x":0,"y":0,"width":1,"height":1}})",
                             R"({"at":{"x":1,"y":2},"ocr":"Save"})"}) {
        SCOPED_TRACE(json);
        test::expectVornError(
            [&] { read(json); }, VornError::Code::invalidArgument,
            ::testing::HasSubstr(
                "a measure target is one of at, rect or an anchor (ocr, ax, point)"));
    }
    for (const char* json : {"[]", R"({})", R"({"at":{"x":1}})"}) {
        SCOPED_TRACE(json);
        test::expectVornError([&] { read(json); }, VornError::Code::invalidArgument);
    }
    const auto params =
        measuring(MeasureTarget::anchor(VornAnchor::ocr("Total")),
                  MeasureTarget::anchor(VornAnchor::ax(
                      {std::nullopt, "OK", std::nullopt, std::nullopt, std::nullopt})));
    EXPECT_TRUE(params.needsText() && params.needsAX());
    EXPECT_FALSE(measuring(box).needsText() || measuring(box).needsAX());
}

TEST(MeasureMessagesTest, LengthsAreRoundedAndTheScaleHasAFloor) {
    EXPECT_EQ(MeasuredLength::measuring(10, 2), (MeasuredLength{10, 5}));
    EXPECT_EQ(MeasuredLength::measuring(0.125, 1), (MeasuredLength{0.13, 0.13}));
    EXPECT_EQ(MeasuredLength::measuring(1, 0), (MeasuredLength{1, 100}));
    EXPECT_EQ(MeasuredLength::measuring(1, 0.005), (MeasuredLength{1, 100}));
    const auto element = MeasuredElement::measuring({0, 0, 30, 9}, std::nullopt, "rect", 3);
    EXPECT_EQ(element.width, (MeasuredLength{30, 10}));
    EXPECT_EQ(element.height, (MeasuredLength{9, 3}));
}

TEST(MeasureMessagesTest, ASpanCountsTheRunOnEachSideOfThePixel) {
    const auto span = MeasureSpan::measuring({10, 20, 10, 5}, {15, 22}, {}, 1);
    EXPECT_EQ(span.left.px, 5);
    EXPECT_EQ(span.right.px, 4);
    EXPECT_EQ(span.up.px, 2);
    EXPECT_EQ(span.down.px, 2);
    EXPECT_EQ(span.openSides, std::nullopt);
    EXPECT_FALSE(parseJSONText(WireCoding::encode(span)).contains("openSides"));
    EXPECT_EQ(MeasureSpan::measuring({0, 0, 4, 4}, {0, 0}, {"left", "up"}, 2).openSides,
              (std::vector<std::string>{"left", "up"}));
}

TEST(MeasureMessagesTest, AGapSaysHowFarAndWhereTheSecondThingLies) {
    const PixelRect from{0, 0, 10, 10};
    const auto right = MeasureGap::measuring(from, {15, 0, 10, 10}, 1);
    EXPECT_EQ(right, (MeasureGap{.horizontal = {5, 5},
                                 .vertical = {-10, -10},
                                 .distance = {5, 5},
                                 .position = "right",
                                 .leftEdges = {15, 15},
                                 .rightEdges = {15, 15},
                                 .topEdges = {0, 0},
                                 .bottomEdges = {0, 0},
                                 .centerX = {15, 15},
                                 .centerY = {0, 0},
                                 .centers = {15, 15}}));
    const auto belowRight = MeasureGap::measuring(from, {20, 30, 10, 10}, 1);
    EXPECT_EQ(belowRight.horizontal.px, 10);
    EXPECT_EQ(belowRight.vertical.px, 20);
    EXPECT_EQ(belowRight.distance.px, 22.36);
    EXPECT_EQ(belowRight.position, "below-right");
    const auto overlapping = MeasureGap::measuring(from, {5, 5, 10, 10}, 1);
    EXPECT_EQ(overlapping.horizontal.px, -5);
    EXPECT_EQ(overlapping.vertical.px, -5);
    EXPECT_EQ(overlapping.distance.px, 0);
    EXPECT_EQ(overlapping.position, "overlapping");
    struct Case {
        PixelRect to;
        const char* position;
    };
    const Case cases[] = {{{10, 0, 5, 5}, "right"},       {{-5, 2, 5, 5}, "left"},
                          {{2, 10, 3, 3}, "below"},       {{2, -3, 3, 3}, "above"},
                          {{-8, -8, 3, 3}, "above-left"}, {{20, -8, 3, 3}, "above-right"},
                          {{-8, 20, 3, 3}, "below-left"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(MeasureGap::measuring(from, c.to, 1).position, c.position);
    }
    EXPECT_EQ(MeasureGap::measuring(from, {10, 0, 5, 5}, 1).horizontal.px, 0);
}

TEST(MeasureMessagesTest, AResultWritesOnlyWhatWasMeasuredAndNamesNoFile) {
    const MeasureResult result{
        .pixelSize = {100, 100},
        .scale = 2,
        .from = MeasuredElement::measuring({0, 0, 10, 10}, std::nullopt, "rect", 2)};
    const auto json = parseJSONText(WireCoding::encode(result));
    for (const char* key : {"to", "gap", "span"}) EXPECT_FALSE(json.contains(key)) << key;
    EXPECT_EQ(json["method"], std::string(MeasureResult::methodNote));
    EXPECT_EQ(MeasureResult::methodNote.size(), 210u);
    EXPECT_EQ(auditOutputPath(result), std::nullopt);
}

} // namespace
} // namespace vorn
