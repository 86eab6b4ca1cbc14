#include "VornAutomation/ConvertMessages.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "VornCore/VornError.hpp"

#include "Platform/TemporaryFolder.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace vorn {
namespace {

std::vector<CombineSource> captures(int count) {
    std::vector<CombineSource> out;
    for (int i = 0; i < count; ++i) out.push_back({.captureID = "capture-" + std::to_string(i)});
    return out;
}

ConvertParams with(const std::function<void(ConvertParams&)>& change) {
    ConvertParams params{.sources = captures(1), .format = ConversionFormat::jpeg};
    change(params);
    return params;
}

TEST(ConvertMessagesTest, ValidateReportsTheFirstFaultInOrder) {
    platform::TemporaryFolder folder;
    const auto existingFolder = folder.path() / "shots.final";
    std::filesystem::create_directory(existingFolder);
    const auto saveTo = [](std::string path) { return SaveCopyRequest{.path = std::move(path)}; };
    const auto pdf = ConversionFormat::pdf;
    struct Case {
        ConvertParams params;
        const char* message; // nullptr: valid
    };
    const Case cases[] = {
        {with([](auto&) {}), nullptr},
        {with([](auto& p) { p.sources.clear(); }), "convert needs at least one source"},
        {with([](auto& p) {
             p.sources = captures(30);
             p.sources[3] = {};
         }),
         "convert takes at most 24 sources"},
        {with([](auto& p) { p.sources = captures(24); }), nullptr},
        {with([](auto& p) {
             p.sources[0] = {.path = "/a.png", .itemID = "0F8E2D5C-7A1B-4C3D-9E8F-112233445566"};
             p.scale = "2x";
         }),
         "sources[0] takes exactly one of captureID, path, itemID or capture"},
        {with([](auto& p) { p.scale = "Actual"; }), "scale must be actual or 1x"},
        {with([](auto& p) {
             p.scale = "1x";
             p.maxWidth = 800;
         }),
         nullptr},
        {with([](auto& p) {
             p.format = ConversionFormat::png;
             p.combine = true;
             p.quality = 5;
         }),
         "combine makes one PDF: use it with format pdf"},
        {with([](auto& p) { p.quality = 1; }), nullptr},
        {with([](auto& p) { p.quality = 1.01; }), "quality must be between 0 and 1"},
        {with([](auto& p) { p.maxBytes = 16384; }), nullptr},
        {with([](auto& p) { p.maxBytes = 16383; }), "max_bytes must be at least 16384"},
        {with([](auto& p) { p.maxWidth = 16; }), nullptr},
        {with([](auto& p) { p.maxWidth = 32001; }), "max_width must be between 16 and 32000"},
        {with([](auto& p) { p.maxWidth = -5; }), "max_width must be between 16 and 32000"},
        {with([&](auto& p) {
             p.format = pdf;
             p.searchable = true;
         }),
         nullptr},
        {with([](auto& p) {
             p.format = ConversionFormat::tiff;
             p.searchable = true;
         }),
         "searchable applies to PDF only"},
        {with([&](auto& p) {
             p.sources = captures(3);
             p.format = pdf;
         }),
         nullptr},
        {with([&](auto& p) {
             p.sources = captures(2);
             p.saveTo = saveTo("/tmp/out.jpg");
         }),
         "output_path saves one file: convert one source per call, or combine several into one "
         "PDF"},
        {with([&](auto& p) {
             p.sources = captures(3);
             p.format = pdf;
             p.combine = true;
             p.saveTo = saveTo("/tmp/all.pdf");
         }),
         nullptr},
        {with([&](auto& p) { p.saveTo = saveTo("/tmp/out.JPG"); }), nullptr},
        {with([&](auto& p) { p.saveTo = saveTo("/tmp/out.jpeg"); }), nullptr},
        {with([&](auto& p) { p.saveTo = saveTo("/tmp/out.png"); }),
         "output_path ends in .png but format is jpeg: give a .jpg name or a folder"},
        {with([&](auto& p) { p.saveTo = saveTo("/tmp/out.PNG"); }),
         "output_path ends in .PNG but format is jpeg: give a .jpg name or a folder"},
        {with([&](auto& p) { p.saveTo = saveTo("/tmp/out"); }), nullptr},
        {with([&](auto& p) { p.saveTo = saveTo("/tmp/v1.2/out"); }), nullptr},
        {with([&](auto& p) { p.saveTo = saveTo(existingFolder.string()); }), nullptr},
        {with([&](auto& p) { p.saveTo = saveTo((folder.path() / "absent.final").string()); }),
         "output_path ends in .final but format is jpeg: give a .jpg name or a folder"},
        {with([&](auto& p) {
             p.format = ConversionFormat::markdown;
             p.saveTo = saveTo("/tmp/a.md");
         }),
         nullptr},
        {with([&](auto& p) {
             p.format = ConversionFormat::text;
             p.saveTo = saveTo("/tmp/a.txt");
         }),
         nullptr},
        {with([&](auto& p) {
             p.format = ConversionFormat::tiff;
             p.saveTo = saveTo("/tmp/a.tif");
         }),
         nullptr},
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

TEST(ConvertMessagesTest, BuildsTheConversionRequest) {
    EXPECT_EQ(with([](auto& p) {
                  p.scale = "1x";
                  p.maxWidth = 800;
                  p.maxBytes = 50000;
                  p.quality = 0.7;
              }).request(),
              (ConversionRequest{.format = ConversionFormat::jpeg,
                                 .size = ConversionSize::fittingWidth(800),
                                 .maxBytes = 50000,
                                 .quality = 0.7}));
    EXPECT_EQ(with([](auto& p) { p.scale = "1x"; }).request().size, ConversionSize::pointSize());
    EXPECT_EQ(with([](auto& p) { p.scale = "actual"; }).request().size, ConversionSize::actual());
    EXPECT_EQ(with([](auto&) {}).request(), (ConversionRequest{.format = ConversionFormat::jpeg,
                                                               .size = ConversionSize::actual(),
                                                               .maxBytes = std::nullopt,
                                                               .quality = std::nullopt}));
    EXPECT_TRUE(with([](auto& p) { p.searchable = true; }).request().searchable);
    EXPECT_FALSE(with([](auto& p) { p.combine = false; }).combines());
    for (const char* format : {"jpg", "JPEG", "md"}) {
        SCOPED_TRACE(format);
        test::expectVornError(
            [&] {
                WireCoding::decode<ConvertParams>(std::string(R"({"sources":["a"],"format":")") +
                                                  format + "\"}");
            },
            VornError::Code::invalidArgument);
    }
}

TEST(ConvertMessagesTest, SavesACopyOnlyOfASingleFile) {
    const auto file = [](std::string path, std::vector<std::int64_t> sources) {
        return ConvertedFile::making({.path = std::move(path),
                                      .format = ConversionFormat::pdf,
                                      .byteCount = 1000,
                                      .pageCount = static_cast<std::int64_t>(sources.size()),
                                      .sources = std::move(sources)});
    };
    ConvertResult result;
    EXPECT_EQ(auditOutputPath(result), std::nullopt);
    EXPECT_EQ(saveCopySourcePath(result), std::nullopt);
    EXPECT_EQ(saveCopySkippedReason(result), "convert made 0 files; output_path saves one");
    result.files = {file("/tmp/all.pdf", {0, 1, 2})};
    EXPECT_EQ(result.files[0].mimeType, "application/pdf");
    EXPECT_EQ(saveCopySourcePath(result), "/tmp/all.pdf");
    EXPECT_EQ(saveCopySkippedReason(result), std::nullopt);
    result.files = {file("/tmp/a.pdf", {0}), file("/tmp/b.pdf", {1}), file("/tmp/c.pdf", {2})};
    EXPECT_EQ(auditOutputPath(result), "/tmp/a.pdf");
    EXPECT_EQ(saveCopySourcePath(result), std::nullopt);
    EXPECT_EQ(saveCopySkippedReason(result), "convert made 3 files; output_path saves one");
    // The MIME type is kept as sent, not worked out again from the format.
    const auto read = WireCoding::decode<ConvertedFile>(
        R"({"path":"/a","format":"png","mimeType":"image/x-odd","byteCount":1,"pageCount":1,"warnings":[],"sources":[0]})");
    EXPECT_EQ(read.mimeType, "image/x-odd");
    EXPECT_FALSE(parseJSONText(WireCoding::encode(read)).contains("overBudget"));
}

} // namespace
} // namespace vorn
