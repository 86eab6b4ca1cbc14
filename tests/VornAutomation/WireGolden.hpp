#pragma once

#include "VornAutomation/WireCoding.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// One golden file: the bytes a value encodes to, and that decoding those bytes gives the value.
struct Golden {
    std::string name;
    std::function<std::string()> encode;
    std::function<bool(std::string_view)> decodesToValue;
};

template <class T>
Golden golden(std::string name, T value) {
    return {std::move(name), [value] { return WireCoding::encode(value); },
            [value](std::string_view bytes) { return WireCoding::decode<T>(bytes) == value; }};
}

// The messages of the image tools and markup themes, beside the core ones.
std::vector<Golden> imageToolGoldens();

} // namespace vorn
