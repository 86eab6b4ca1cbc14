#pragma once

#include <string_view>

namespace vorn::VornLibraryModule {

inline constexpr std::string_view name = "VornLibrary";

} // namespace vorn::VornLibraryModule
