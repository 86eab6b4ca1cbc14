#pragma once

#include <string_view>

// The module's marker: its name is also the logging category of everything in it.
namespace vorn::VornCaptureModule {
inline constexpr std::string_view name = "VornCapture";
}
