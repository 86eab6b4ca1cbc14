#include "Platform/Graphics/PDFDocument.hpp"

#include "Platform/Graphics/GraphicsError.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

using namespace vorn::platform;

namespace {

bool contains(const std::vector<std::uint8_t>& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// pdfinfo's report of the file, or none when pdfinfo is not installed.
std::optional<std::string> pdfinfo(const std::vector<std::uint8_t>& bytes) {
    if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0) return std::nullopt;
    const auto file = std::filesystem::path(KIVVO_TEST_BINARY_DIR) / "pdfinfo-input.pdf";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::string output;
    FILE* pipe = popen(("pdfinfo '" + file.string() + "' 2>&1").c_str(), "r");
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
    if (pipe) pclose(pipe);
    return output;
}

} // namespace

TEST(PDFDocumentTest, WritesPagesWithVectorsImagesLinksAndCreator) {
    PDFDocument document({.creator = "Kivvo Studio", .title = ""});
    GraphicsContext& page = document.beginPage({200, 100});
    EXPECT_TRUE(page.isPDF());
    page.setFillColor(Color::sRGB(1, 0, 0));
    page.fillPath(Path::ellipse({10, 10, 80, 80}));
    page.setShadow(Shadow{4, 4, 6, Color::sRGB(0, 0, 0, 0.5)});
    page.fillRect({100, 10, 40, 40});
    Image image(2, 2, PixelFormat::argb32Premultiplied);
    setPixel(image, 0, 0, {0, 255, 0, 255});
    page.drawImage(image, {150, 10, 40, 40});
    page.addLink({10, 10, 80, 80}, "https://example.com/a'b");
    page.addDestination("second", {0, 0});
    EXPECT_THROW(page.makeImage(), GraphicsError);
    document.endPage();
    GraphicsContext& second = document.beginPage({300, 300});
    second.addInternalLink({0, 0, 10, 10}, "second");
    const auto bytes = document.finish();

    ASSERT_GT(bytes.size(), 5u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
    EXPECT_TRUE(contains(bytes, "Kivvo Studio"));
    EXPECT_TRUE(contains(bytes, "/URI"));
    EXPECT_EQ(document.finish(), bytes);
    EXPECT_THROW(document.beginPage({10, 10}), GraphicsError);

    if (const auto info = pdfinfo(bytes)) {
        // pdfinfo pads its labels to a column that varies with the labels present.
        EXPECT_TRUE(std::regex_search(*info, std::regex("Pages: +2\n"))) << *info;
        EXPECT_TRUE(std::regex_search(*info, std::regex("Creator: +Kivvo Studio\n"))) << *info;
        EXPECT_NE(info->find("200 x 100 pts"), std::string::npos) << *info;
    }
}

TEST(PDFDocumentTest, RefusesEmptyPageSizes) {
    PDFDocument document;
    EXPECT_THROW(document.beginPage({0, 10}), GraphicsError);
    EXPECT_THROW(document.beginPage({10, NAN}), GraphicsError);
}
