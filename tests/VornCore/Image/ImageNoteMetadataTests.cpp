#include "VornCore/Image/ImageNoteMetadata.hpp"

#include "Platform/ImageIO/ImageIO.hpp"
#include "Platform/ImageIO/PNGChunks.hpp"
#include "Platform/ImageIO/TestImages.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/Image/ImageCodec.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes png() {
    return ImageCodec::encode(platform::testing::gradient(4, 3, false), ImageEncodeOptions::png(1));
}
Bytes jpeg() {
    return ImageCodec::encode(platform::testing::gradient(16, 16, false),
                              ImageEncodeOptions::jpeg(0.8, 1));
}

struct Chunk {
    std::string type;
    std::string keyword;
};

std::vector<Chunk> chunks(const Bytes& data) {
    std::vector<Chunk> out;
    platform::walkPNGChunks(data, [&](std::string_view type, std::span<const std::uint8_t> body) {
        const std::string text(body.begin(), body.end());
        out.push_back({std::string(type), text.substr(0, text.find('\0'))});
        return true;
    });
    return out;
}

// A text chunk inserted right after IHDR.
Bytes withTextChunk(Bytes data, std::string_view type, const std::string& keyword,
                    const std::string& text) {
    Bytes body(keyword.begin(), keyword.end());
    body.push_back(0);
    if (type == "iTXt") body.insert(body.end(), {0, 0, 0, 0});
    body.insert(body.end(), text.begin(), text.end());
    const Bytes chunk = ImageNoteMetadata::chunk(type, body);
    data.insert(data.begin() + 33, chunk.begin(), chunk.end());
    return data;
}

TEST(ImageNoteMetadataTest, PNGNoteIsTrimmedAndStoredRightAfterTheHeader) {
    const Bytes noted = ImageNoteMetadata::embedding("  \n Checkout bug\u3000\n\t", png());
    EXPECT_EQ(ImageNoteMetadata::note(noted), "Checkout bug");
    const auto list = chunks(noted);
    ASSERT_GE(list.size(), 3U);
    EXPECT_EQ(list[0].type, "IHDR");
    EXPECT_EQ(list[1].type, "iTXt");
    EXPECT_EQ(list[1].keyword, "Description");
    // The pixels are untouched.
    EXPECT_TRUE(ImageCodec::decode(noted, true).samePixels(ImageCodec::decode(png(), true)));

    const Bytes twice = ImageNoteMetadata::embedding("second", noted);
    const auto again = chunks(twice);
    EXPECT_EQ(std::count_if(again.begin(), again.end(),
                            [](const Chunk& c) { return c.keyword == "Description"; }),
              1);
    EXPECT_EQ(again[1].type, "iTXt");
    EXPECT_EQ(ImageNoteMetadata::note(twice), "second");
}

TEST(ImageNoteMetadataTest, AbsentOrBlankNoteRemovesOnlyDescriptionChunks) {
    Bytes data = withTextChunk(png(), "tEXt", "Description", "old");
    data = withTextChunk(data, "iTXt", "Description", "older");
    data = withTextChunk(data, "tEXt", "description", "other case");
    data = withTextChunk(data, "tEXt", "Title", "kept");
    for (const std::optional<std::string>& note :
         {std::optional<std::string>(), std::optional<std::string>(" \n ")}) {
        const auto list = chunks(ImageNoteMetadata::embedding(note, data));
        EXPECT_EQ(std::count_if(list.begin(), list.end(),
                                [](const Chunk& c) { return c.keyword == "Description"; }),
                  0);
        EXPECT_EQ(std::count_if(list.begin(), list.end(),
                                [](const Chunk& c) { return c.keyword == "description"; }),
                  1);
        EXPECT_EQ(std::count_if(list.begin(), list.end(),
                                [](const Chunk& c) { return c.keyword == "Title"; }),
                  1);
    }
    EXPECT_EQ(ImageNoteMetadata::note(ImageNoteMetadata::embedding(std::nullopt, data)),
              std::nullopt);
}

TEST(ImageNoteMetadataTest, DamagedPNGsAreRefusedAndTrailingBytesDropped) {
    const Bytes good = png();
    Bytes cut(good.begin(), good.end() - 6);
    Bytes headerless(good.begin(), good.begin() + 8);
    headerless.insert(headerless.end(), good.begin() + 33, good.end()); // IHDR left out
    for (const Bytes* bad : {&cut, &headerless})
        test::expectVornError([&] { ImageNoteMetadata::embedding("x", *bad); },
                              VornError::Code::invalidArgument, "The PNG is damaged");
    Bytes trailing = good;
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
    EXPECT_EQ(ImageNoteMetadata::embedding(std::nullopt, trailing), good);
}

TEST(ImageNoteMetadataTest, JPEGNoteChangesMetadataButNotTheCompressedPixels) {
    const Bytes original = jpeg();
    const Bytes noted = ImageNoteMetadata::embedding("A <note> & more", original);
    EXPECT_EQ(ImageNoteMetadata::note(noted), "A <note> & more");
    // Everything from the first scan on is byte-for-byte the same.
    const auto scanOf = [](const Bytes& bytes) {
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA)
                return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(i), bytes.end());
        return Bytes();
    };
    EXPECT_FALSE(scanOf(original).empty());
    EXPECT_EQ(scanOf(noted), scanOf(original));

    const Bytes cleared = ImageNoteMetadata::embedding(std::nullopt, noted);
    EXPECT_EQ(ImageNoteMetadata::note(cleared), std::nullopt);
    const auto xmp = platform::readMetadataBlocks(cleared).xmp;
    ASSERT_TRUE(xmp.has_value());
    EXPECT_EQ(xmp->find("dc:description"), std::string::npos);
    EXPECT_EQ(xmp->find("tiff:ImageDescription"), std::string::npos);
    EXPECT_EQ(scanOf(cleared), scanOf(original));
}

TEST(ImageNoteMetadataTest, AJPEGWhoseHeaderCannotBeWalkedIsRefused) {
    const Bytes good = jpeg();
    // The first segment claims more bytes than the file holds.
    Bytes damaged(good.begin(), good.begin() + 4);
    damaged.insert(damaged.end(), {0xFF, 0xF0, 'J', 'F'});
    test::expectVornError([&] { ImageNoteMetadata::embedding("x", damaged); },
                          VornError::Code::ioError, "The image's metadata couldn't be written");
}

TEST(ImageNoteMetadataTest, FormatsWithoutANotePlaceAreUnsupported) {
    const auto image = platform::testing::gradient(4, 4, false);
    const Bytes tiff =
        ImageCodec::encode(image, {ImageFormat::tiff, 1, 1, ImageMetadataPolicy::strip});
    const Bytes gif = platform::testing::tinyGIF(1);
    const Bytes webp = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'};
    const Bytes text = {'h', 'i'};
    for (const Bytes* data : {&tiff, &gif, &webp, &text})
        for (const std::optional<std::string>& note :
             {std::optional<std::string>("x"), std::optional<std::string>()})
            test::expectVornError([&] { ImageNoteMetadata::embedding(note, *data); },
                                  VornError::Code::unsupported,
                                  "Only PNG, JPEG and HEIC images can carry a note");
    EXPECT_EQ(ImageNoteMetadata::note(text), std::nullopt);
    EXPECT_EQ(ImageNoteMetadata::note(gif), std::nullopt);
}

TEST(ImageNoteMetadataTest, AnEmptyPNGDescriptionHidesTheXMPOne) {
    const std::string packet =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:description><rdf:Alt>"
        "<rdf:li xml:lang=\"x-default\">from "
        "xmp</rdf:li></rdf:Alt></dc:description></rdf:Description></rdf:RDF></x:xmpmeta>";
    const Bytes withXMP = withTextChunk(png(), "iTXt", "XML:com.adobe.xmp", packet);
    EXPECT_EQ(ImageNoteMetadata::note(withXMP), "from xmp");
    EXPECT_EQ(ImageNoteMetadata::note(withTextChunk(withXMP, "tEXt", "Description", "")),
              std::nullopt);
    EXPECT_EQ(ImageNoteMetadata::note(withTextChunk(withXMP, "tEXt", "Description", " as stored ")),
              " as stored ");
}

// A megabyte of descriptions, language entries or bare ampersands: reading the note searched
// to the end of the packet again for each of them, which took most of a minute.
TEST(ImageNoteMetadataTest, NotesAreFoundInLargeXMPInOnePass) {
    const std::string head = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF>";
    const std::string tail = "</rdf:RDF></x:xmpmeta>";
    const auto repeated = [](const std::string& piece, std::size_t bytes) {
        std::string out;
        while (out.size() < bytes) out += piece;
        return out;
    };
    std::string attributes = head + repeated("<rdf:Description rdf:about=\"\"/>", 512 * 1024) +
                             "<rdf:Description dc:description=\"" + repeated("& ", 512 * 1024) +
                             "&amp;end\"/>" + tail;
    std::string alternatives = head + "<rdf:Description><dc:description><rdf:Alt>" +
                               repeated("<rdf:li xml:lang=\"en\">t</rdf:li>", 1024 * 1024) +
                               "<rdf:li xml:lang=\"x-default\">default</rdf:li>" +
                               "</rdf:Alt></dc:description></rdf:Description>" + tail;
    const auto attributeNote =
        ImageNoteMetadata::note(withTextChunk(png(), "iTXt", "XML:com.adobe.xmp", attributes));
    ASSERT_TRUE(attributeNote);
    EXPECT_EQ(attributeNote->size(), 512 * 1024 + 4);
    EXPECT_TRUE(attributeNote->ends_with("& & &end"));
    EXPECT_EQ(
        ImageNoteMetadata::note(withTextChunk(png(), "iTXt", "XML:com.adobe.xmp", alternatives)),
        "default");
}

TEST(ImageNoteMetadataTest, HEICIsRefusedWithoutTouchingTheFile) {
    if (!isEncodable(ImageFormat::heic)) GTEST_SKIP() << "no HEIC writer";
    const Bytes heic = ImageCodec::encode(platform::testing::gradient(8, 8, false),
                                          ImageEncodeOptions::heic(0.8, 1));
    test::expectVornError([&] { ImageNoteMetadata::embedding("x", heic); },
                          VornError::Code::ioError, "The image couldn't be rewritten");
}

TEST(ImageNoteMetadataTest, ChunksCarryThePNGCRC) {
    EXPECT_EQ(ImageNoteMetadata::crc32({}), 0U);
    const Bytes iend = {'I', 'E', 'N', 'D'};
    EXPECT_EQ(ImageNoteMetadata::crc32(iend), 0xAE426082U);
    EXPECT_EQ(ImageNoteMetadata::chunk("IEND", {}),
              (Bytes{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

} // namespace
} // namespace vorn
