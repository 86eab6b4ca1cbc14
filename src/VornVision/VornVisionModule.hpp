#pragma once

#include <string_view>

namespace vorn::VornVisionModule {

inline constexpr std::string_view name = "VornVision";

} // namespace vorn::VornVisionModule
