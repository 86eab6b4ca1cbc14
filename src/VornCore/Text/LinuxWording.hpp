#pragma once

#include <span>
#include <string>
#include <string_view>

// The one table between the design's names of the other platform's places, products and keys
// and the words users of this system read. The rows live in resources/strings/linux-wording.json
// and are compiled in. Only the string catalogue applies them, to every text it serves; nothing
// else words texts on its own.
namespace vorn::LinuxWording {

struct Row {
    std::string_view phrase;
    std::string_view wording;
};

// The rows in the order they are tried: longer phrases come before the shorter ones they hold.
std::span<const Row> rows();

// The text with every listed phrase replaced, in one pass from the start: a phrase matches as
// whole words only, the first row that matches at a position wins, and replaced words are never
// matched again.
std::string apply(std::string_view text);

} // namespace vorn::LinuxWording
