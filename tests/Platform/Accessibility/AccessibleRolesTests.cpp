#include "Platform/Accessibility/AccessibleRoles.hpp"

#include <atspi/atspi-constants.h>

#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

TEST(AccessibleRolesTest, MapsBusRolesToTheAccessibilityVocabulary) {
    struct Case {
        AtspiRole role;
        bool multiLine;
        bool isProtected;
        std::string_view expectedRole;
        std::string_view expectedSubrole;
    };
    const Case cases[] = {
        {ATSPI_ROLE_PUSH_BUTTON, false, false, "AXButton", ""},
        {ATSPI_ROLE_FRAME, false, false, "AXWindow", ""},
        {ATSPI_ROLE_DIALOG, false, false, "AXWindow", "AXDialog"},
        {ATSPI_ROLE_ENTRY, false, false, "AXTextField", ""},
        {ATSPI_ROLE_TEXT, true, false, "AXTextArea", ""},
        {ATSPI_ROLE_PASSWORD_TEXT, false, false, "AXTextField", "AXSecureTextField"},
        {ATSPI_ROLE_ENTRY, false, true, "AXTextField", "AXSecureTextField"},
        {ATSPI_ROLE_DOCUMENT_WEB, false, false, "AXWebArea", ""},
        {ATSPI_ROLE_HEADING, false, false, "AXHeading", ""},
        {ATSPI_ROLE_SCROLL_BAR, false, false, "AXScrollBar", ""},
        {ATSPI_ROLE_TOGGLE_BUTTON, false, false, "AXCheckBox", "AXToggle"},
        {ATSPI_ROLE_APPLICATION, false, false, "AXApplication", ""},
        {ATSPI_ROLE_INVALID, false, false, "AXUnknown", ""},
        {ATSPI_ROLE_LAST_DEFINED, false, false, "AXUnknown", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.role));
        EXPECT_EQ(axRole(c.role, c.multiLine), c.expectedRole);
        EXPECT_EQ(axSubrole(c.role, c.isProtected), c.expectedSubrole);
    }
}

} // namespace
} // namespace vorn::platform
