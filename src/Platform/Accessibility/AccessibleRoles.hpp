#pragma once

#include <string_view>

namespace vorn::platform {

// The one table from the bus's roles (AtspiRole values) to the accessibility vocabulary the
// rest of the program speaks ("AXButton", "AXTextArea"…). A role without an entry reads
// "AXUnknown". Editors come in one role for one and many lines: `multiLine` picks.
std::string_view axRole(int atspiRole, bool multiLine = false);
// The finer kind where the vocabulary has one: "AXSecureTextField" for a password entry (its
// own role, or an entry marked protected), "AXDialog", "AXToggle", "AXTabButton"; else empty.
std::string_view axSubrole(int atspiRole, bool isProtected = false);

} // namespace vorn::platform
