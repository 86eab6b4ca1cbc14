#include "VornDocument/Markup/ItemKindName.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>

namespace vorn {
namespace {

TEST(ItemKindNameTest, NamesTheNineteenKindsInOrder) {
    const char* raw[] = {"arrow",    "line",   "rectangle",   "ellipse",   "text",
                         "callout",  "step",   "highlighter", "pen",       "blur",
                         "pixelate", "redact", "spotlight",   "magnifier", "image",
                         "stamp",    "star",   "polygon",     "fill"};
    ASSERT_EQ(ItemKindName::allCases.size(), std::size(raw));
    EXPECT_TRUE(std::is_sorted(ItemKindName::allCases.begin(), ItemKindName::allCases.end()));
    for (std::size_t i = 0; i < std::size(raw); ++i) {
        SCOPED_TRACE(raw[i]);
        const auto name = ItemKindName::allCases[i];
        EXPECT_EQ(name.rawValue(), raw[i]);
        EXPECT_EQ(ItemKindName::fromRawValue(raw[i]), name);
        EXPECT_EQ(name.toJSON(), raw[i]);
        EXPECT_EQ(readDocumentJSON<ItemKindName>(name.toJSON().dump(), true), name);
    }
}

TEST(ItemKindNameTest, ReadsOnlyTheExactRawText) {
    for (const char* text : {"rect", "Arrow", " arrow", "box", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ItemKindName::fromRawValue(text).has_value());
    }
    EXPECT_EQ(documentReadFailure<ItemKindName>(R"("rect")", true),
              R"(invalid document: at (root): has an unknown value "rect")");
}

} // namespace
} // namespace vorn
