#include "VornDocument/Document/ImageSignature.hpp"

#include "PackageSamples.hpp"

#include <gtest/gtest.h>

#include <tuple>

namespace vorn {
namespace {

TEST(ImageSignatureTest, RecognisesPNGByItsEightFirstBytes) {
    const std::tuple<std::string, bool> cases[] = {
        {std::string("\x89PNG\r\n\x1A\n", 8), true},
        {std::string("\x89PNG\r\n\x1A", 7), false},
        {std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), false},
        {"", false},
    };
    for (const auto& [data, expected] : cases) {
        SCOPED_TRACE(data.size());
        EXPECT_EQ(ImageSignature::isPNG(bytes(data)), expected);
    }
}

TEST(ImageSignatureTest, RecognisesHEIFBrandsAtTheirFixedOffsets) {
    const std::tuple<std::string, bool> cases[] = {
        {std::string("\0\0\0\x18"
                     "ftypmif1",
                     12),
         true},
        {std::string("\xFF\xFF\xFF\xFF"
                     "ftypavif",
                     12),
         true}, // the box size is not examined
        {std::string("\0\0\0\x18"
                     "ftypheic\0\0\0\0junk",
                     20),
         true},
        {std::string("\0\0\0\x18"
                     "ftypisom",
                     12),
         false}, // an MP4 file
        {std::string("\0\0\0\x18"
                     "ftypHEIC",
                     12),
         false}, // brands are exact
        {std::string("\0\0\0\x18"
                     "ftypmif",
                     11),
         false},
        {std::string("\0\0\0ftypmif1x", 12), false},      // "ftyp" one byte early
        {std::string("\0\0\0\x18\0ftypmif1", 13), false}, // and one byte late
    };
    for (const auto& [data, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(data));
        EXPECT_EQ(ImageSignature::isHEIC(bytes(data)), expected);
    }
}

} // namespace
} // namespace vorn
