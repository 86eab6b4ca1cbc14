#pragma once

#include "VornCore/Geometry/PixelRect.hpp"

#include <cstddef>
#include <functional>

namespace vorn {

// One recognised word: its box in image pixels (top-left origin) and the 0-based index of the
// recognised line it belongs to. A line recognised without word boxes gives one box for the
// whole line. A plain value.
struct TextWordBox {
    PixelRect frame;
    int line = 0;

    bool operator==(const TextWordBox&) const = default;
};

} // namespace vorn

template <>
struct std::hash<vorn::TextWordBox> {
    std::size_t operator()(const vorn::TextWordBox& box) const noexcept;
};
