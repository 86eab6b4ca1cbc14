// The image diff's pixel count against ImageMagick's, an independent implementation: pairs
// drawn with `convert -draw` must give the same number of changed pixels as `compare -metric
// AE` without fuzz, at tolerance 0 and neighbourhood 0.

#include "VornVision/Pixels/ImageDiff.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vorn {
namespace {

namespace fs = std::filesystem;

bool hasImageMagick() {
    return std::system("command -v compare >/dev/null 2>&1 && "
                       "convert -version 2>/dev/null | grep -q ImageMagick") == 0;
}

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
    return out;
}

// A binary PPM (P6, 8-bit) as an opaque buffer.
RGBAImage readPPM(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    std::int64_t width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(maximum, 255);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 255);
    for (std::int64_t i = 0; i < width * height; ++i)
        in.read(reinterpret_cast<char*>(&pixels[static_cast<std::size_t>(4 * i)]), 3);
    return RGBAImage(width, height, std::move(pixels));
}

class ImageDiffImageMagickTest : public testing::Test {
protected:
    void SetUp() override {
        if (!hasImageMagick()) GTEST_SKIP() << "ImageMagick (convert, compare) is not installed";
        m_folder = fs::temp_directory_path() /
                   ("kivvo-image-diff-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        if (!m_folder.empty()) fs::remove_all(m_folder);
    }

    fs::path draw(const std::string& name, const std::string& size, const std::string& drawing) {
        const fs::path file = m_folder / (name + ".ppm");
        run("convert -size " + size + " xc:'#f4f4f0' " + drawing + " -depth 8 " + file.string());
        return file;
    }

    // ImageMagick compares pictures of one size only: both are cut to the overlap first.
    std::int64_t absoluteError(const fs::path& before, const fs::path& after, std::int64_t width,
                               std::int64_t height) {
        const std::string crop =
            " -crop " + std::to_string(width) + "x" + std::to_string(height) + "+0+0 +repage ";
        const fs::path a = m_folder / "a.ppm";
        const fs::path b = m_folder / "b.ppm";
        run("convert " + before.string() + crop + "-depth 8 " + a.string());
        run("convert " + after.string() + crop + "-depth 8 " + b.string());
        const std::string out =
            run("compare -metric AE " + a.string() + " " + b.string() + " null:");
        return static_cast<std::int64_t>(std::stod(out));
    }

    fs::path m_folder;
};

TEST_F(ImageDiffImageMagickTest, ChangedPixelCountEqualsTheAbsoluteError) {
    const struct {
        const char* name;
        std::string beforeSize, beforeDrawing, afterSize, afterDrawing;
    } cases[] = {
        {"rectangles", "160x120", "-fill '#336699' -draw 'rectangle 10,10 60,40'", "160x120",
         "-fill '#336699' -draw 'rectangle 12,10 62,44' -fill '#cc2200' -draw 'rectangle 100,80 "
         "150,110'"},
        {"circle and text-like strokes", "200x100",
         "-fill black -draw 'rectangle 20,20 180,24' -draw 'rectangle 20,40 140,44'", "200x100",
         "-fill black -draw 'rectangle 20,20 180,24' -draw 'rectangle 20,40 150,44' -fill "
         "'#2a7' -draw 'circle 160,70 175,80'"},
        {"after larger", "120x80", "-fill '#804000' -draw 'rectangle 5,5 50,50'", "150x95",
         "-fill '#804000' -draw 'rectangle 5,5 50,60' -draw 'rectangle 100,60 140,90'"},
        {"before larger", "150x95", "-fill navy -draw 'rectangle 30,30 149,94'", "120x80",
         "-fill navy -draw 'rectangle 30,30 119,79' -fill white -draw 'rectangle 40,40 60,50'"},
    };
    ImageDiffOptions options{.tolerance = 0,
                             .compareOn = ImageDiffOptions::CompareOn::color,
                             .cellSize = 8,
                             .minChangedPerCell = 4,
                             .mergeGap = 8,
                             .minRegion = 4,
                             .maxRegions = 25,
                             .neighborhood = 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto beforeFile = draw("before", c.beforeSize, c.beforeDrawing);
        const auto afterFile = draw("after", c.afterSize, c.afterDrawing);
        const auto before = readPPM(beforeFile);
        const auto after = readPPM(afterFile);
        const auto result = ImageDiff::compare(before, after, {}, options);
        const auto expected =
            absoluteError(beforeFile, afterFile, result.gridSize.width, result.gridSize.height);
        EXPECT_GT(expected, 0);
        EXPECT_EQ(result.changedPixelCount, expected);
        EXPECT_TRUE(result.changed());
    }
}

} // namespace
} // namespace vorn
