#include "VornCore/Text/TextForms.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(TextFormsTest, TrimsSpacesAndTabsButNoLineBreaks) {
    struct Case {
        std::string_view text;
        std::string_view trimmed;
    };
    const Case cases[] = {
        {" \t a b \t ", "a b"},
        {"\u00a0\u2003id\u3000", "id"},
        {"id\n", "id\n"},
        {"\r\nid", "\r\nid"},
        {"   ", ""},
        {"", ""},
        {"\xff id \xfe", "\xff id \xfe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trimmingSpacesAndTabs(c.text), c.trimmed);
    }
}

TEST(TextFormsTest, TellsUUIDsAndRegularExpressions) {
    EXPECT_TRUE(isUUIDText("0f8e2d5c-7A1B-4C3D-9E8F-112233445566"));
    for (const char* text :
         {"0F8E2D5C-7A1B-4C3D-9E8F-11223344556", "0F8E2D5C7A1B-4C3D-9E8F-1122334455667",
          "0F8E2D5C-7A1B-4C3D-9E8F-11223344556G", " 0F8E2D5C-7A1B-4C3D-9E8F-112233445566"})
        EXPECT_FALSE(isUUIDText(text)) << text;
    EXPECT_TRUE(compilesAsRegularExpression("\\d{1,2}:\\d\\d\\s*(AM|PM)?"));
    EXPECT_TRUE(compilesAsRegularExpression(""));
    EXPECT_FALSE(compilesAsRegularExpression("("));
    EXPECT_FALSE(compilesAsRegularExpression("[a-"));
}

} // namespace
} // namespace vorn
