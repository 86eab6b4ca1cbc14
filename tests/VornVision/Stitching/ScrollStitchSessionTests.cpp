#include "VornVision/Stitching/ScrollStitchSession.hpp"

#include "VornCore/VornError.hpp"
#include "VornVision/Stitching/SyntheticPage.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {

void PrintTo(const ScrollFrameOutcome& outcome, std::ostream* out) {
    *out << outcome.textCode() << " offset " << outcome.offset << " confidence "
         << outcome.confidence << " rows " << outcome.appendedRows << " " << outcome.reason;
}

namespace {

using test::SyntheticPage;
using Kind = ScrollFrameOutcome::Kind;

// Whether the image's rows are the page's rows from `top` on.
bool showsPage(const platform::Image& image, const SyntheticPage& page, int top, int imageRow = 0,
               int rows = -1) {
    if (rows < 0) rows = image.height() - imageRow;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const auto v = page.bytes[std::size_t(top + y) * page.width + x];
            if (platform::pixelAt(image, x, imageRow + y) != platform::RGBA8{v, v, v, 255}) {
                ADD_FAILURE() << "first difference at row " << imageRow + y << ", column " << x;
                return false;
            }
        }
    return true;
}

std::vector<std::string> messages(const std::vector<ScrollStitchWarning>& warnings) {
    std::vector<std::string> out;
    for (const auto& w : warnings) out.push_back(w.message);
    return out;
}

TEST(ScrollStitchSessionTest, StitchesAScrolledPageSeamlessly) {
    const auto page = SyntheticPage::text(400, 2000);
    ScrollStitchSession session;
    EXPECT_EQ(session.append(page.image(0, 300), 120).kind, Kind::first);
    for (int top = 120; top <= 960; top += 120)
        EXPECT_EQ(session.append(page.image(top, 300), 120), ScrollFrameOutcome::appended(120, 1.0))
            << top;
    EXPECT_EQ(session.acceptedFrameCount(), 9);
    EXPECT_EQ(session.outputHeight(), 1260);

    const auto result = session.finish();
    EXPECT_EQ(result.image.height(), 1260);
    EXPECT_TRUE(showsPage(result.image, page, 0));
    const auto& report = result.report;
    EXPECT_EQ(report.frameCount, 9);
    EXPECT_EQ(report.outputSize, (PixelSize{400, 1260}));
    ASSERT_EQ(report.seams.size(), 8u);
    EXPECT_EQ(report.seams[0].offset, 120);
    EXPECT_EQ(report.seams[0].outputRow, 300);
    EXPECT_EQ(report.seams[7].outputRow, 1140);
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_FALSE(report.truncated);

    const auto json = report.toJSON();
    for (const char* key :
         {"frameCount", "acceptedFrameCount", "frameSize", "outputSize", "headerRows", "footerRows",
          "leadingStaticColumns", "trailingStaticColumns", "seams", "warnings", "truncated"})
        EXPECT_TRUE(json.contains(key)) << key;
    EXPECT_FALSE(json.contains("trimmedTrailingRows"));
    ASSERT_TRUE(session.lastDiagnostics());
    EXPECT_EQ(session.lastDiagnostics()->outcome, "appended");
    EXPECT_EQ(session.lastDiagnostics()->expectedOffset, 120);
}

TEST(ScrollStitchSessionTest, KeepsStickyHeaderAndFooterOnce) {
    const auto page = SyntheticPage::text(400, 2000);
    // A toolbar and a status bar with marks on every row, the same in every frame.
    const auto chrome = [](int x, int y) {
        return static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
    };
    const auto frame = [&](int top) {
        auto image = page.image(top, 300);
        for (int y = 0; y < 300; ++y)
            if (y < 40 || y >= 270)
                for (int x = 0; x < 400; ++x) {
                    const auto v = chrome(x, y);
                    platform::setPixel(image, x, y, {v, v, v, 255});
                }
        return image;
    };
    ScrollStitchSession session;
    session.append(frame(0));
    for (int top = 100; top <= 1000; top += 100) session.append(frame(top), 100);
    const auto [header, footer] = session.stickyBands();
    EXPECT_GE(header, 40);
    EXPECT_GE(footer, 30);
    const auto result = session.finish();
    // The page's content runs once, from under the header to above the footer.
    EXPECT_EQ(result.image.height(), 1000 + 300);
    EXPECT_TRUE(showsPage(result.image, page, 40, 40, 1000 + 300 - 40 - 30));
    for (int x = 0; x < 400; x += 37) {
        EXPECT_EQ(platform::pixelAt(result.image, x, 5).r, chrome(x, 5));
        EXPECT_EQ(platform::pixelAt(result.image, x, 1300 - 10).r, chrome(x, 290));
    }
}

TEST(ScrollStitchSessionTest, SkipsFramesThatScrolledBackOrStoodStill) {
    const auto page = SyntheticPage::text(400, 2000);
    ScrollStitchSession session;
    session.append(page.image(0, 300));
    session.append(page.image(150, 300), 150);
    EXPECT_EQ(session.append(page.image(90, 300)), ScrollFrameOutcome::scrolledBackwards(60));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(session.append(page.image(150, 300)), ScrollFrameOutcome::noMovement());
    // The next frame aligns with the last accepted one.
    EXPECT_EQ(session.append(page.image(300, 300)).kind, Kind::appended);
    const auto result = session.finish();
    EXPECT_TRUE(showsPage(result.image, page, 0));
    EXPECT_EQ(messages(result.report.warnings),
              (std::vector<std::string>{
                  "Frame 2 scrolled back up by 60 rows.",
                  "Frame 3 shows the same content as the previous one.",
                  "Frame 4 shows the same content as the previous one.",
                  "Frame 5 shows the same content as the previous one.",
                  "Frame 6 shows the same content as the previous one.",
                  "Frame 7 shows the same content as the previous one.",
                  "3 more no_movement warnings not listed.",
              }));
    EXPECT_EQ(result.report.warnings.back().frameIndex, std::nullopt);
    EXPECT_EQ(session.diagnostics()[2].outcome, "scrolled_backwards");
}

TEST(ScrollStitchSessionTest, TrustsTheScrollDistanceOverBlankFramesAndTrimsThem) {
    // An empty document under a toolbar: every frame looks the same, so only the scroll
    // distance can place them.
    SyntheticPage page{400, 300, std::vector<std::uint8_t>(400 * 300, 250)};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 400; ++x)
            page.at(x, y) = static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
    ScrollStitchSession session;
    session.append(page.image(0, 300));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(session.append(page.image(0, 300), 100), ScrollFrameOutcome::appended(100, 0.25));
    // Only as far as a frame reaches: the blank rows placed so far plus this step exceed it.
    EXPECT_EQ(session.append(page.image(0, 300), 100), ScrollFrameOutcome::noMovement());
    // Without an expectation a blank overlap cannot be placed.
    EXPECT_EQ(session.append(page.image(0, 300)), ScrollFrameOutcome::noMovement());
    EXPECT_EQ(session.diagnostics()[1].method, ScrollAlignmentMethod::expectedOffset);
    EXPECT_EQ(session.outputHeight(), 600);

    const auto result = session.finish();
    EXPECT_EQ(result.report.warnings[0].message,
              "Frame 1: the overlap was blank; trusted the scroll distance of 100 rows.");
    EXPECT_EQ(result.report.trimmedTrailingRows, 300);
    EXPECT_EQ(result.image.height(), 300);
    EXPECT_TRUE(result.report.seams.empty());
    EXPECT_TRUE(showsPage(result.image, page, 0));
}

TEST(ScrollStitchSessionTest, StopsAtTheHeightLimit) {
    const auto page = SyntheticPage::text(400, 2000);
    ScrollStitchSession session({.maxOutputHeight = 500});
    session.append(page.image(0, 300));
    EXPECT_EQ(session.append(page.image(150, 300), 150).kind, Kind::appended);
    EXPECT_EQ(session.append(page.image(300, 300), 150),
              ScrollFrameOutcome::reachedHeightLimit(50));
    EXPECT_TRUE(session.isFull());
    EXPECT_EQ(session.outputHeight(), 500);
    EXPECT_EQ(session.append(page.image(450, 300), 150), ScrollFrameOutcome::reachedHeightLimit(0));
    const auto result = session.finish();
    EXPECT_EQ(result.image.height(), 500);
    EXPECT_TRUE(result.report.truncated);
    EXPECT_EQ(result.report.seams.back().appendedRows, 50);
    EXPECT_EQ(messages(result.report.warnings),
              (std::vector<std::string>{"Reached the height limit of 500 pixels."}));

    ScrollStitchSession tall({.maxOutputHeight = 200});
    EXPECT_EQ(tall.append(page.image(0, 300)), ScrollFrameOutcome::reachedHeightLimit(200));
    EXPECT_EQ(tall.append(page.image(100, 300), 100), ScrollFrameOutcome::reachedHeightLimit(0));
    EXPECT_EQ(messages(tall.warnings()),
              (std::vector<std::string>{"The first frame is taller than the height limit of "
                                        "200 pixels."}));
    EXPECT_EQ(tall.finish().image.height(), 200);
}

TEST(ScrollStitchSessionTest, RejectsFramesThatDoNotFit) {
    const auto page = SyntheticPage::text(400, 2000);
    ScrollStitchSession session;
    EXPECT_EQ(session.appendAtKnownOffset(page.image(0, 300), 120),
              ScrollFrameOutcome::rejected("Frame 0 can't be added at 120 rows."));
    session.append(page.image(0, 300));
    EXPECT_EQ(session.append(SyntheticPage::text(200, 200).image(0, 150)),
              ScrollFrameOutcome::rejected("Frame 2 is 200x150, not 400x300."));
    EXPECT_EQ(session.appendAtKnownOffset(page.image(292, 300), 292).kind, Kind::rejected);
    EXPECT_EQ(session.appendAtKnownOffset(page.image(0, 300), 0).kind, Kind::rejected);
    EXPECT_EQ(session.appendAtKnownOffset(page.image(291, 300), 291),
              ScrollFrameOutcome::appended(291, 1.0));
    EXPECT_EQ(session.frameCount(), 6);
    EXPECT_TRUE(showsPage(session.finish().image, page, 0));
}

TEST(ScrollStitchSessionTest, NoFramesMeansNothingToFinish) {
    ScrollStitchSession session;
    try {
        session.finish();
        ADD_FAILURE() << "finished without frames";
    } catch (const VornError& error) {
        EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
        EXPECT_EQ(error.message(), "No frames to stitch");
    }
    EXPECT_EQ(session.previewImage(100, 100), std::nullopt);
    EXPECT_THROW(ScrollStitchSession({.maxStickyFraction = 0.5}), VornError);
}

TEST(ScrollStitchSessionTest, PreviewsFitTheBoxAndNeverGrow) {
    const auto page = SyntheticPage::text(400, 2000);
    ScrollStitchSession session;
    session.append(page.image(0, 300));
    session.append(page.image(200, 300), 200);
    const auto small = session.previewImage(0, 0);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 1);
    EXPECT_EQ(small->height(), 1);
    const auto half = session.previewImage(200, 1000);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->width(), 200);
    EXPECT_EQ(half->height(), 250);
    const auto full = session.previewImage(4000, 4000);
    EXPECT_EQ(full->height(), 500);
}

TEST(ScrollStitchSessionTest, TakesRowsAgainAfterALayoutShift) {
    // From frame 3 on, a block of 60 rows is inserted into the page at page row 440, which the
    // previous frame showed at its row 200.
    const auto page = SyntheticPage::text(400, 2000, 1);
    const auto insert = SyntheticPage::text(400, 2000, 4);
    SyntheticPage shifted = page;
    for (int y = 440; y < 2000; ++y)
        for (int x = 0; x < 400; ++x)
            shifted.at(x, y) = y < 500 ? insert.at(x, y) : page.at(x, y - 60);
    ScrollStitchSession session;
    session.append(page.image(0, 300));
    session.append(page.image(120, 300), 120);
    session.append(page.image(240, 300), 120);
    EXPECT_EQ(session.append(shifted.image(360, 300), 120).kind, Kind::appended);
    session.append(shifted.image(480, 300), 120);
    session.append(shifted.image(600, 300), 120);
    const auto result = session.finish();
    ASSERT_FALSE(result.report.warnings.empty());
    EXPECT_EQ(result.report.warnings[0].message,
              "Frame 3: the page changed below row 192 of the previous frame; 28 rows were taken "
              "again from this frame.");
    EXPECT_TRUE(showsPage(result.image, shifted, 0));
}

} // namespace
} // namespace vorn
