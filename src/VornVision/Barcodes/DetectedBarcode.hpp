#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// One machine-readable code found in an image. Positions are image pixels, top-left origin,
// fractions kept. A plain value: copy it and send it to any thread.
struct DetectedBarcode {
    std::optional<std::string> payload;                   // when the code's content reads as text
    std::optional<std::vector<std::uint8_t>> payloadData; // the raw content, also beside a payload
    std::string symbology; // "qr", "code128", "ean13", "dataMatrix", …
    double confidence = 0;
    PixelRect boundingBox;           // axis-aligned, clipped to the image
    std::vector<PixelPoint> corners; // top-left, top-right, bottom-right, bottom-left; not clipped

    bool operator==(const DetectedBarcode&) const = default;

    // "payload" and "payloadData" (Base64) only when present; the other four always.
    nlohmann::ordered_json toJSON() const;
    static DetectedBarcode fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::DetectedBarcode> {
    std::size_t operator()(const vorn::DetectedBarcode& barcode) const noexcept;
};
