#include "VornCore/Capture/CaptureFileNamer.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <chrono>
#include <set>
#include <vector>

namespace vorn {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// 5 March 2024, 13:07:09 UTC: 14:07:09 in Berlin.
const Date captureDate = sys_days{2024y / March / 5} + 13h + 7min + 9s;
const std::string berlin = "Europe/Berlin";

std::span<const std::uint8_t> bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

constexpr std::string_view abcHash =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

std::size_t decomposedSize(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfd = icu::Normalizer2::getNFDInstance(status);
    std::string out;
    nfd->normalize(icu::UnicodeString::fromUTF8(text), status).toUTF8String(out);
    return out.size();
}

std::string repeated(std::string_view text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

TEST(CaptureFileNamerTest, ExpandsTemplatesIntoSafeNames) {
    struct Case {
        std::string nameTemplate;
        std::string modeTitle;
        std::string extension;
        std::string name;
    };
    const Case cases[] = {
        {"{mode} {date}", "Region", "png", "Region 2024-03-05.png"},
        {"{time}{time}", "Region", "jpg", "14.07.0914.07.09.jpg"},
        {"a/b:c", "Region", "png", "a-b-c.png"},
        {"a\\b", "Region", "png", "a-b.png"},
        {".hidden", "Region", "png", "hidden.png"},
        {" \t. .x\u3000", "Region", "png", "x.png"},
        {"{mode}", "Line\nTwo", "png", "Line Two.png"},
        {"{mode}", "a\r\nb\u2028c", "png", "a b c.png"},
        {"{mode}", "{date} x\\y", "png", "{date} x-y.png"}, // titles are not searched for tokens
        {"{other} {mode}", "Region", "png", "{other} Region.png"},
        {"\u200Eabc\u202Edef\u2066", "Region", "png", "-abc-def-.png"},
        {"{mode}", "Region", ".PNG.", "Region.PNG"},
        {"{mode}", "Region", "", "Region"},
        {"{Mode}", "Region", "png", "{Mode}.png"},
        {" . . ", "Region", "png", "capture.png"}, // "." is left after trimming, not nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nameTemplate + " / " + c.modeTitle);
        EXPECT_EQ(CaptureFileNamer::fileName(c.nameTemplate, captureDate, c.modeTitle, c.extension,
                                             berlin),
                  c.name);
    }
}

TEST(CaptureFileNamerTest, ATemplateThatLeavesNothingFallsBackToTheDefault) {
    EXPECT_EQ(CaptureFileNamer::defaultTemplate(), ProductIdentity::name() + " {date} at {time}");
    const std::string expected = ProductIdentity::name() + " 2024-03-05 at 14.07.09.png";
    for (const char* nameTemplate : {"", "   ", "...", "\n\t"}) {
        SCOPED_TRACE(nameTemplate);
        EXPECT_EQ(CaptureFileNamer::fileName(nameTemplate, captureDate, "Region", "png", berlin),
                  expected);
    }
}

TEST(CaptureFileNamerTest, FormatsDatesInTheGivenZone) {
    const auto name = [](const std::string& zone) {
        return CaptureFileNamer::fileName("{date} {time}", captureDate, "", "png", zone);
    };
    EXPECT_EQ(name("UTC"), "2024-03-05 13.07.09.png");
    EXPECT_EQ(name("America/Los_Angeles"), "2024-03-05 05.07.09.png");
    EXPECT_EQ(name("Pacific/Kiritimati"), "2024-03-06 03.07.09.png");
    EXPECT_EQ(name("No/Such_Zone"), "2024-03-05 13.07.09.png");

    const CaptureFileNamer namer{"Shot", "EEEE d MMMM yyyy h a", berlin, 0, " "};
    EXPECT_EQ(namer.fileName(captureDate, std::nullopt, "png"),
              "Shot Tuesday 5 March 2024 2 PM.png");
}

TEST(CaptureFileNamerTest, BuildsNamesFromItsFields) {
    struct Case {
        CaptureFileNamer namer;
        bool withContent;
        std::string extension;
        std::string name;
    };
    const std::string longExtension = repeated("abcdefghij", 4);
    const Case cases[] = {
        {{"...", "", berlin, 0, " "}, false, "png", "capture.png"},
        {{"", "", berlin, 0, " "}, false, "", "capture"},
        {{"", "", berlin, 8, " "}, true, "png", "ba7816bf.png"}, // no separator before a lone hash
        {{"Shot", "yyyy", berlin, 4, "_"}, true, "png", "Shot_2024_ba78.png"},
        {{"Shot", "yyyy", berlin, 4, "_"}, false, "png", "Shot_2024.png"},
        {{"", "yyyy", berlin, 4, "/"}, true, "png", "2024-ba78.png"},
        {{"Shot", "", berlin, 0, " "}, true, "png", "Shot.png"},
        {{"Shot. ", "", berlin, 0, " "}, false, "png", "Shot. .png"},
        {{".Shot", "", berlin, 0, " "}, false, "a:b", "Shot.a-b"},
        {{"Shot", "", berlin, 0, " "}, false, longExtension, "Shot." + longExtension.substr(0, 32)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto content = c.withContent ? std::optional(bytes("abc")) : std::nullopt;
        EXPECT_EQ(c.namer.fileName(captureDate, content, c.extension), c.name);
    }
}

TEST(CaptureFileNamerTest, TakesTheExtensionFromAnImageFormat) {
    const CaptureFileNamer namer{"Shot", "", berlin, 4, " "};
    EXPECT_EQ(namer.fileName(captureDate, bytes("abc"), ImageFormat::jpeg), "Shot ba78.jpg");
    EXPECT_EQ(namer.fileName(captureDate, std::nullopt, ImageFormat::heic), "Shot.heic");
}

TEST(CaptureFileNamerTest, CutsLongNamesToTheDecomposedByteBudget) {
    // "é" is 2 bytes composed and 3 decomposed: 239 - ".png" - " ba7816bf" leaves 226 bytes, room
    // for 75 of them.
    const CaptureFileNamer namer{repeated("\u00E9", 100), "", berlin, 8, " "};
    const auto name = namer.fileName(captureDate, bytes("abc"), "png");
    EXPECT_EQ(name, repeated("\u00E9", 75) + " ba7816bf.png");
    EXPECT_LE(decomposedSize(name), 239U);

    const auto fromTemplate =
        CaptureFileNamer::fileName(repeated("a", 300), captureDate, "", "png", berlin);
    EXPECT_EQ(fromTemplate, repeated("a", 235) + ".png");
}

TEST(CaptureFileNamerTest, TruncatesAtWholeCharacters) {
    struct Case {
        std::string text;
        std::int64_t limit;
        std::string result;
    };
    const Case cases[] = {
        {"abc", 3, "abc"},
        {"abc", 0, ""},
        {"abc", -4, ""},
        {"\u00E9\u00E9\u00E9", 5, "\u00E9"},             // 3 decomposed bytes each
        {"\u00E9\u00E9\u00E9", 9, "\u00E9\u00E9\u00E9"}, // composed letters stay composed
        {"e\u0301x", 2, ""},   // a letter and its accent are one character
        {"a\u00E9 b", 3, "a"}, // stops at the first that does not fit
        {"\U0001F44D\U0001F3FDz", 8, "\U0001F44D\U0001F3FD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CaptureFileNamer::truncated(c.text, c.limit), c.result);
    }
}

TEST(CaptureFileNamerTest, ShortHashClampsItsLength) {
    EXPECT_EQ(CaptureFileNamer::shortHash(bytes("abc"), 8), "ba7816bf");
    EXPECT_EQ(CaptureFileNamer::shortHash(bytes("abc"), 0), "b");
    EXPECT_EQ(CaptureFileNamer::shortHash(bytes("abc"), -3), "b");
    EXPECT_EQ(CaptureFileNamer::shortHash(bytes("abc"), 100), abcHash);
    EXPECT_EQ(CaptureFileNamer::shortHash({}, 12), "e3b0c44298fc");
}

TEST(CaptureFileNamerTest, StreamedHashEqualsTheWholeContentsHash) {
    // Larger than one read, so the content arrives in several chunks.
    std::string content(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 31 % 251);
    std::size_t offset = 0;
    const auto streamed = CaptureFileNamer::streamedShortHash(
        [&](std::span<std::uint8_t> buffer) {
            const auto count = std::min<std::size_t>(buffer.size(), content.size() - offset);
            std::memcpy(buffer.data(), content.data() + offset, count);
            offset += count;
            return static_cast<std::ptrdiff_t>(count);
        },
        64);
    EXPECT_EQ(streamed, CaptureFileNamer::shortHash(bytes(content), 64));
    EXPECT_EQ(CaptureFileNamer::streamedShortHash([](std::span<std::uint8_t>) { return 0; }, 12),
              "e3b0c44298fc");
    EXPECT_EQ(CaptureFileNamer::streamedShortHash([](std::span<std::uint8_t>) { return -1; }, 12),
              std::nullopt);
}

TEST(CaptureFileNamerTest, FindsTheFirstFreeNameInAFolder) {
    struct Case {
        std::string fileName;
        std::set<std::string> taken;
        std::string result;
    };
    const Case cases[] = {
        {"shot.png", {}, "shot.png"},
        {"README", {"README"}, "README 2"},
        {"a.tar.gz", {"a.tar.gz"}, "a.tar 2.gz"},
        {"shot.png", {"shot.png", "shot 2.png", "shot 3.png"}, "shot 4.png"},
        {".hidden", {".hidden"}, ".hidden 2"},
        {"notes.", {"notes."}, "notes 2"},
        {"/etc", {}, "etc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        std::vector<std::filesystem::path> asked;
        const auto found = CaptureFileNamer::uniqueURL(
            "/shots", c.fileName, [&](const std::filesystem::path& candidate) {
                asked.push_back(candidate);
                return c.taken.contains(candidate.filename().string());
            });
        EXPECT_EQ(found, std::filesystem::path("/shots") / c.result);
        EXPECT_EQ(asked.size(), c.taken.size() + 1);
    }
}

struct CaptureFileNamerSamples {
    using Value = CaptureFileNamer;
    static std::vector<CaptureFileNamer> distinct() {
        return {
            {"Shot", "yyyy", "UTC", 8, " "}, {"Shot2", "yyyy", "UTC", 8, " "},
            {"Shot", "yy", "UTC", 8, " "},   {"Shot", "yyyy", berlin, 8, " "},
            {"Shot", "yyyy", "UTC", 7, " "}, {"Shot", "yyyy", "UTC", 8, "_"},
        };
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(CaptureFileNamer, ValueSemanticsTest, CaptureFileNamerSamples);

} // namespace
} // namespace vorn
