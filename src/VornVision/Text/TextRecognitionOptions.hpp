#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// How text is read from pixels. A plain value compared and hashed field by field.
struct TextRecognitionOptions {
    enum class Level { accurate, fast };

    Level level = Level::accurate;
    bool usesLanguageCorrection = true;
    std::vector<std::string> languages; // in order of preference; empty: the engine's default
    bool automaticallyDetectsLanguage = true;
    std::optional<double> minimumTextHeightFraction; // of the image height, 0 to 1
    std::vector<std::string> customWords;

    bool operator==(const TextRecognitionOptions&) const = default;

    // Where recognised text feeds detection (sensitive data, redaction, colour checks) rather
    // than reading: accurate, no language correction, every text height.
    static const TextRecognitionOptions& detection();

    static std::string_view rawValue(Level level);

    nlohmann::ordered_json toJSON() const;
    static TextRecognitionOptions fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::TextRecognitionOptions> {
    std::size_t operator()(const vorn::TextRecognitionOptions& options) const noexcept;
};
