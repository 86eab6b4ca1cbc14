#pragma once

#include "VornVision/Sensitive/SensitiveKind.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorn::RedactionPreview {

// The vendors' published leading texts of nine token kinds, longer and more specific ones
// before the shorter ones they extend. Built once; safe from any thread.
const std::unordered_map<SensitiveKind, std::vector<std::string>>& formatPrefixes();

// A short masked hint at a found value: its shape, its length and at most a few characters.
// Never the value itself. Masks are U+2022 bullets.
std::string make(SensitiveKind kind, std::string_view secret);

} // namespace vorn::RedactionPreview
