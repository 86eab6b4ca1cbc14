#pragma once

#include <string_view>

namespace vorn::VornAXModule {

inline constexpr std::string_view name = "VornAX";

} // namespace vorn::VornAXModule
