#pragma once

#include "VornCore/JSON/JSONValue.hpp"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

// The local logo files a watermark names inside a markup spec or a beautify spec value. They
// are inputs like the images being framed, so whoever sends the request loads or copies them
// first. Stateless.
namespace WatermarkPaths {

// Where a watermark object can sit, from the top of the value.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 3> containers{{
    {"beautify", "watermark"},
    {"background", "watermark"},
    {"canvas", "watermark"},
}};
// The members of a watermark that can hold an image path.
inline constexpr std::array<std::string_view, 2> fields{"image", "imageDark"};

// The distinct texts beginning with "/" or "~/", in the order of `containers` then `fields`,
// exactly as written: nothing is expanded or looked up.
std::vector<std::string> paths(const JSONValue& value);

// The value with every watermark image text that is a key of `replacements` set to its mapped
// text; nothing else changes.
JSONValue replacing(const std::map<std::string, std::string, std::less<>>& replacements,
                    const JSONValue& value);

} // namespace WatermarkPaths

} // namespace vorn
