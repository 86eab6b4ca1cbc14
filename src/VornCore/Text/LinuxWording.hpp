#pragma once

#include <string>
#include <string_view>

// The one table between the design's names of the other platform's places, products and keys
// and the words users of this system read (System Settings -> Settings, the Mac -> the
// computer, ⌘ -> Ctrl, …). Only the string catalogue applies it, to every text it serves;
// nothing else words texts on its own.
namespace vorn::LinuxWording {

// The text with every listed phrase replaced, in one pass from the start: a phrase matches as
// whole words only, the first row that matches at a position wins (so longer phrases come
// first), and replaced words are never matched again.
std::string apply(std::string_view text);

} // namespace vorn::LinuxWording
