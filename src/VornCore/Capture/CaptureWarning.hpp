#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class JSONReader;

// A capture that succeeded but whose content may not be trustworthy: a window hidden behind
// others, an article read from the screen rather than from accessibility data. `code` is a
// stable snake_case identifier for programs, `message` is written for people and AI clients.
// A plain value: copy it, compare it, send it to any thread.
struct CaptureWarning {
    std::string code;
    std::string message;
    // Fraction of the window's area that other windows cover, 0 for none and 1 for all; absent
    // when not measured or not applicable.
    std::optional<double> coverage;

    static constexpr std::string_view windowOccludedCode = "window_occluded";
    static constexpr std::string_view windowPartlyCoveredCode = "window_partly_covered";
    static constexpr std::string_view notTrustedCode = "not_trusted";
    // The smallest covered fraction that counts as partly covered (exactly 0.3 warns).
    static constexpr double partlyCoveredThreshold = 0.3;
    static constexpr std::string_view retryAdvice = "Bring it to the front and capture again.";

    // A window covered entirely (coverage 1) or off screen (no coverage); the coverage is kept
    // exactly as given.
    static CaptureWarning windowOccluded(std::optional<double> coverage = std::nullopt);
    // A window partly covered by others. The message gives the percentage clamped to 0...100;
    // the coverage itself is kept exactly as given, unclamped.
    static CaptureWarning windowPartlyCovered(double coverage);
    // An article read by text recognition because accessibility was off for the named product.
    static CaptureWarning articleReadFromScreen(std::string_view productName);
    // The same for the running product.
    static CaptureWarning articleReadFromScreen();

    bool operator==(const CaptureWarning&) const = default;

    // Throws invalid_argument for a coverage that is not finite: JSON cannot hold it.
    nlohmann::ordered_json toJSON() const;
    static CaptureWarning fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::CaptureWarning> {
    std::size_t operator()(const vorn::CaptureWarning& warning) const noexcept;
};
