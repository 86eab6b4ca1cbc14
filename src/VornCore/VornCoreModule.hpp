#pragma once

#include <string_view>

namespace vorn::VornCoreModule {

inline constexpr std::string_view name = "VornCore";

} // namespace vorn::VornCoreModule
