#pragma once

#include <string_view>

namespace vorn::VornDocumentModule {

inline constexpr std::string_view name = "VornDocument";

} // namespace vorn::VornDocumentModule
