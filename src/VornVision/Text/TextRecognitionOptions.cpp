#include "VornVision/Text/TextRecognitionOptions.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <nlohmann/json.hpp>

#include <functional>

namespace vorn {

namespace {

constexpr RawValueTable<TextRecognitionOptions::Level, 2> levelRawValues{{
    {TextRecognitionOptions::Level::accurate, "accurate"},
    {TextRecognitionOptions::Level::fast, "fast"},
}};

void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

const TextRecognitionOptions& TextRecognitionOptions::detection() {
    static const TextRecognitionOptions options{.level = Level::accurate,
                                                .usesLanguageCorrection = false,
                                                .languages = {},
                                                .automaticallyDetectsLanguage = true,
                                                .minimumTextHeightFraction = 0.0,
                                                .customWords = {}};
    return options;
}

std::string_view TextRecognitionOptions::rawValue(Level level) {
    return rawValueIn(levelRawValues, level);
}

nlohmann::ordered_json TextRecognitionOptions::toJSON() const {
    nlohmann::ordered_json out = {{"level", rawValue(level)},
                                  {"usesLanguageCorrection", usesLanguageCorrection},
                                  {"languages", languages},
                                  {"automaticallyDetectsLanguage", automaticallyDetectsLanguage}};
    if (minimumTextHeightFraction) out["minimumTextHeightFraction"] = *minimumTextHeightFraction;
    out["customWords"] = customWords;
    return out;
}

TextRecognitionOptions TextRecognitionOptions::fromJSON(const JSONReader& in) {
    return {.level = in.requiredEnum("level", levelRawValues),
            .usesLanguageCorrection = in.required<bool>("usesLanguageCorrection"),
            .languages = in.required<std::vector<std::string>>("languages"),
            .automaticallyDetectsLanguage = in.required<bool>("automaticallyDetectsLanguage"),
            .minimumTextHeightFraction = in.optional<double>("minimumTextHeightFraction"),
            .customWords = in.required<std::vector<std::string>>("customWords")};
}

} // namespace vorn

std::size_t std::hash<vorn::TextRecognitionOptions>::operator()(
    const vorn::TextRecognitionOptions& options) const noexcept {
    std::size_t seed = std::hash<int>{}(static_cast<int>(options.level));
    vorn::combine(seed, std::hash<bool>{}(options.usesLanguageCorrection));
    for (const auto& language : options.languages)
        vorn::combine(seed, std::hash<std::string>{}(language));
    vorn::combine(seed, std::hash<bool>{}(options.automaticallyDetectsLanguage));
    vorn::combine(seed, options.minimumTextHeightFraction
                            ? std::hash<double>{}(*options.minimumTextHeightFraction)
                            : 7);
    for (const auto& word : options.customWords)
        vorn::combine(seed, std::hash<std::string>{}(word));
    return seed;
}
