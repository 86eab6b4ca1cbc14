#pragma once

#include "VornCore/Image/ConversionFormat.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn {

class JSONReader;

// The output size of a conversion.
struct ConversionSize {
    enum class Kind { maxWidth, actual, pointSize };

    Kind kind = Kind::actual;
    std::int64_t maxWidth = 0; // only for Kind::maxWidth

    static ConversionSize fittingWidth(std::int64_t width) { return {Kind::maxWidth, width}; }
    static ConversionSize actual() { return {Kind::actual, 0}; }
    static ConversionSize pointSize() { return {Kind::pointSize, 0}; }

    bool operator==(const ConversionSize&) const = default;

    std::string_view wireName() const;
    // The factor to scale a source by; never above 1.
    double factor(std::int64_t pixelWidth, double scale) const;

    nlohmann::ordered_json toJSON() const;
    // "1x" and "max_width" (which needs "maxWidth") are read; any other mode reads as actual.
    static ConversionSize fromJSON(const JSONReader& in);
};

// One conversion: output format and size, an optional byte budget and quality, and whether a
// PDF gets a searchable text layer. Reading does not validate; callers run validate().
struct ConversionRequest {
    ConversionFormat format;
    ConversionSize size;
    std::optional<std::int64_t> maxBytes;
    std::optional<double> quality;
    bool searchable = false;

    static constexpr std::int64_t minimumMaxBytes = 16384;
    static constexpr std::int64_t minimumMaxWidth = 16;
    static constexpr std::int64_t maximumMaxWidth = 32000;

    bool operator==(const ConversionRequest&) const = default;

    // Throws VornError (invalid_argument) naming the first problem.
    void validate() const;

    nlohmann::ordered_json toJSON() const;
    static ConversionRequest fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ConversionSize> {
    std::size_t operator()(const vorn::ConversionSize& size) const noexcept;
};

template <>
struct std::hash<vorn::ConversionRequest> {
    std::size_t operator()(const vorn::ConversionRequest& request) const noexcept;
};
