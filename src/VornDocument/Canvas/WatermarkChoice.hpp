#pragma once

#include "VornDocument/Canvas/CanvasWatermark.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>

namespace vorn {

class JSONReader;

// The watermark a request asks for: none, the brand watermark the user set up in the
// Branding settings, or one given in full. Resolving the brand choice is the caller's work.
class WatermarkChoice {
public:
    enum class Kind { off, brand, custom };

    WatermarkChoice() = default;
    static WatermarkChoice off() { return {}; }
    static WatermarkChoice brand() {
        WatermarkChoice choice;
        choice.m_kind = Kind::brand;
        return choice;
    }
    static WatermarkChoice custom(CanvasWatermark watermark) {
        WatermarkChoice choice;
        choice.m_kind = Kind::custom;
        choice.m_watermark = std::move(watermark);
        return choice;
    }

    Kind kind() const { return m_kind; }
    // Present exactly for `custom`.
    const std::optional<CanvasWatermark>& customWatermark() const { return m_watermark; }

    bool operator==(const WatermarkChoice&) const = default;

    // false, true or the watermark object.
    nlohmann::ordered_json toJSON() const;
    // The same in strict and lenient reading: null and the "off" words give off, true and the
    // "on" words give brand, any other string fails, and everything else is read as a
    // watermark object (with that reader's own failures).
    static WatermarkChoice fromJSON(const JSONReader& in);

private:
    Kind m_kind = Kind::off;
    std::optional<CanvasWatermark> m_watermark;
};

} // namespace vorn

template <>
struct std::hash<vorn::WatermarkChoice> {
    std::size_t operator()(const vorn::WatermarkChoice& choice) const noexcept;
};
