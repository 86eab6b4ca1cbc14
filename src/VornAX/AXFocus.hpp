#pragma once

#include "Platform/Accessibility/Accessible.hpp"

#include <cstdint>
#include <optional>

namespace vorn::AXFocus {

// The bus has no question for "the focused element": it is the element whose state says so,
// looked for breadth first in the active window, at most `limit` elements. A null element when
// nothing is focused or the application does not answer.
platform::Accessible focusedElement(const platform::Accessible& application,
                                    std::int64_t limit = 3000);
// The active window of an application, or a null element.
platform::Accessible focusedWindow(const platform::Accessible& application);
// The application element of a process, or, with none given, the application whose window is
// active; null when there is none. Every element made carries `timeout`.
platform::Accessible application(std::optional<std::int32_t> processID, double timeout);

} // namespace vorn::AXFocus
