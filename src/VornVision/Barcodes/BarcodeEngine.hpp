#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelPoint.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::BarcodeEngine {

// One code as the engine reports it, before it becomes a DetectedBarcode.
struct Observation {
    std::optional<std::string> payload;
    std::optional<std::vector<std::uint8_t>> payloadData;
    std::string symbology;
    double confidence = 0;
    std::array<PixelPoint, 4> corners; // top-left, top-right, bottom-right, bottom-left
};

// Every symbology the engine knows, by name, in a fixed order. All of them are read by default.
const std::vector<std::string>& symbologyNames();

// Reads the codes of the whole image. `symbologies` are indexes into symbologyNames(); empty
// reads all of them. Transparent pixels are read as if over white paper. Blocking.
std::vector<Observation> read(const platform::Image& image,
                              const std::vector<std::size_t>& symbologies);

} // namespace vorn::BarcodeEngine
