// Stitching on real rendered pages: headless Chromium screenshots our long test page (sticky
// header, fixed footer, overlay scroll bar, animated box) at known scroll positions, and the
// stitched image is compared with Chromium's own screenshot of the whole page. Local file only,
// no network; skipped when Chromium or ImageMagick is missing.

#include "VornVision/Stitching/ScrollStitchSession.hpp"

#include "Support/ImageCompare.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;

constexpr int viewWidth = 800;
constexpr int viewHeight = 600;
constexpr int pageHeight = 4416; // fixed by the page's own layout
constexpr int boxLeft = 620, boxTop = 900, boxSide = 48;

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
    return out;
}

bool has(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

class ChromiumPageStitchingTest : public testing::Test {
protected:
    void SetUp() override {
        if (!has("chromium")) GTEST_SKIP() << "Chromium (Debian package chromium) is not installed";
        if (!has("compare") || run("convert -version").find("ImageMagick") == std::string::npos)
            GTEST_SKIP() << "ImageMagick is not installed";
        m_folder = fs::temp_directory_path() / ("kivvo-stitch-page-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        if (!m_folder.empty()) fs::remove_all(m_folder);
    }

    // Chromium's screenshot of the page at the given window size and query.
    platform::Image screenshot(const std::string& name, int height, const std::string& query) {
        const fs::path file = m_folder / (name + ".png");
        const fs::path page = fs::path(KIVVO_FIXTURES_DIR) / "stitching" / "long-page.html";
        run("chromium --headless --no-sandbox --disable-gpu --hide-scrollbars "
            "--force-device-scale-factor=1 --no-first-run --disable-background-networking "
            "--disable-component-update --disable-sync --user-data-dir='" +
            (m_folder / "profile").string() + "' --window-size=" + std::to_string(viewWidth) + "," +
            std::to_string(height) + " --screenshot='" + file.string() + "' 'file://" +
            page.string() + "?" + query + "'");
        return test::readPNG(file, platform::PixelFormat::argb32Premultiplied);
    }

    // ImageMagick's normalised RMSE of two pictures with the animated box painted out of both.
    double rmseOutsideTheBox(const platform::Image& a, const platform::Image& b) {
        const fs::path first = m_folder / "a.png", second = m_folder / "b.png";
        test::writePNG(a, first);
        test::writePNG(b, second);
        const std::string box = "-fill black -draw 'rectangle " + std::to_string(boxLeft - 2) +
                                "," + std::to_string(boxTop - 2) + " " +
                                std::to_string(boxLeft + boxSide + 2) + "," +
                                std::to_string(boxTop + boxSide + 2) + "'";
        for (const auto& file : {first, second})
            run("convert '" + file.string() + "' " + box + " '" + file.string() + "'");
        const std::string out =
            run("compare -metric RMSE '" + first.string() + "' '" + second.string() + "' null:");
        const auto open = out.find('(');
        return open == std::string::npos ? 1.0 : std::stod(out.substr(open + 1));
    }

    fs::path m_folder;
};

TEST_F(ChromiumPageStitchingTest, StitchedPageMatchesChromiumsWholePage) {
    std::vector<int> positions;
    for (int y = 0; y <= pageHeight - viewHeight; y += 300) positions.push_back(y);
    if (positions.back() != pageHeight - viewHeight) positions.push_back(pageHeight - viewHeight);

    ScrollStitchSession session;
    std::vector<std::int64_t> offsets;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const auto frame = screenshot("frame" + std::to_string(i), viewHeight,
                                      "y=" + std::to_string(positions[i]));
        ASSERT_EQ(frame.width(), viewWidth);
        const auto expected =
            i == 0 ? std::nullopt : std::optional<std::int64_t>(positions[i] - positions[i - 1]);
        const auto outcome = session.append(frame, expected);
        EXPECT_TRUE(outcome.addedRows()) << "frame " << i << ": " << outcome.textCode();
        if (expected) offsets.push_back(*expected);
    }
    const auto result = session.finish();
    const auto& report = result.report;

    // The seams carry the scroll positions' distances.
    ASSERT_EQ(report.seams.size(), offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) EXPECT_EQ(report.seams[i].offset, offsets[i]);
    EXPECT_EQ(result.image.height(), pageHeight);
    EXPECT_GT(report.headerRows, 0);
    EXPECT_GT(report.footerRows, 0);

    // Header and footer appear once: their colours fill a row only at the top and the bottom.
    int headerRows = 0, footerRows = 0;
    for (int y = 0; y < result.image.height(); ++y) {
        const auto pixel = platform::pixelAt(result.image, 4, y);
        if (pixel == platform::RGBA8{0x1f, 0x3b, 0x5a, 255}) {
            EXPECT_LT(y, 56) << "header colour at row " << y;
            ++headerRows;
        }
        if (pixel == platform::RGBA8{0x3a, 0x3a, 0x3a, 255}) {
            EXPECT_GE(y, pageHeight - 40) << "footer colour at row " << y;
            ++footerRows;
        }
    }
    EXPECT_EQ(headerRows, 56);
    EXPECT_EQ(footerRows, 40);

    const auto whole = screenshot("whole", pageHeight, "full=1");
    ASSERT_EQ(whole.height(), pageHeight);
    EXPECT_LT(rmseOutsideTheBox(result.image, whole), 0.02);

    const auto json = report.toJSON();
    for (const char* key :
         {"frameCount", "acceptedFrameCount", "frameSize", "outputSize", "headerRows", "footerRows",
          "leadingStaticColumns", "trailingStaticColumns", "seams", "warnings", "truncated"})
        EXPECT_TRUE(json.contains(key)) << key;
    EXPECT_FALSE(json.contains("trimmedTrailingRows"));
    for (const auto& seam : json["seams"]) EXPECT_EQ(seam.size(), 6u) << seam.dump();
}

} // namespace
} // namespace vorn
