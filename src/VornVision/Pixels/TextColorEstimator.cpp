#include "VornVision/Pixels/TextColorEstimator.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornVision/Pixels/PixelRegion.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vorn {

namespace {

constexpr RawValueTable<TextColorEstimate::Confidence, 3> confidenceRawValues{{
    {TextColorEstimate::Confidence::low, "low"},
    {TextColorEstimate::Confidence::medium, "medium"},
    {TextColorEstimate::Confidence::high, "high"},
}};

ColorContrast::OKLab oklabOf(const std::uint8_t* pixel) {
    const auto& linear = PixelRegion::linear();
    return ColorContrast::oklab(linear[pixel[0]], linear[pixel[1]], linear[pixel[2]]);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

double TextColorEstimate::ratio() const {
    return ColorContrast::ratio(foreground.clamped().contrast(), background.clamped().contrast());
}

double TextColorEstimate::apcaLc() const {
    return ColorContrast::apca(foreground.clamped().contrast(), background.clamped().contrast());
}

std::string_view rawValue(TextColorEstimate::Confidence confidence) {
    return rawValueIn(confidenceRawValues, confidence);
}

TextColorEstimate::Confidence
JSONDecoding<TextColorEstimate::Confidence>::fromJSON(const JSONReader& in) {
    return in.asEnum(confidenceRawValues);
}

nlohmann::ordered_json
JSONEncoding<TextColorEstimate::Confidence>::toJSON(TextColorEstimate::Confidence confidence) {
    return std::string(rawValue(confidence));
}

namespace TextColorEstimator {

std::optional<TextColorEstimate> estimate(const PixelRegion& region) {
    if (region.width() < 2 || region.height() < 2) return std::nullopt;
    const auto [background, share] = region.dominant(6);
    const auto backgroundLab = ColorContrast::oklab(background.clamped().contrast());

    struct Candidate {
        double distance;
        ColorContrast::OKLab lab;
    };
    std::vector<Candidate> candidates;
    const auto& bytes = region.bytes();
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const auto lab = oklabOf(&bytes[i]);
        const double d = lab.distance(backgroundLab);
        if (d > 0.06) candidates.push_back({d, lab});
    }
    if (candidates.size() <= 3) return std::nullopt;
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.distance > b.distance; });

    // The farthest 0.2 % are passed over as outliers.
    const double reference = candidates[candidates.size() / 500].distance;
    std::vector<double> ls, as, bs;
    const auto take = [&](const Candidate& c) {
        ls.push_back(c.lab.l);
        as.push_back(c.lab.a);
        bs.push_back(c.lab.b);
    };
    for (const Candidate& c : candidates)
        if (std::abs(c.distance - reference) <= 0.02) take(c);
    if (ls.size() < 3) {
        ls.clear();
        as.clear();
        bs.clear();
        for (std::size_t i = 0; i < 3; ++i) take(candidates[i]);
    }
    const std::size_t textPixels = ls.size();
    const auto foreground =
        SRGBColor::fromOKLab({median(std::move(ls)), median(std::move(as)), median(std::move(bs))});

    auto confidence = TextColorEstimate::Confidence::low;
    if (textPixels > 11 && share >= 0.45)
        confidence = TextColorEstimate::Confidence::high;
    else if (share >= 0.25 && textPixels > 2)
        confidence = TextColorEstimate::Confidence::medium;
    return TextColorEstimate{foreground, background, confidence, share};
}

std::optional<TextColorEstimate> estimate(const platform::Image& image, const PixelRect& box) {
    const auto region = PixelRegion::make(image, box);
    if (!region) return std::nullopt;
    return estimate(*region);
}

SRGBColor farthest(const SRGBColor& color, const PixelRegion& region) {
    const auto target = ColorContrast::oklab(color.clamped().contrast());
    const auto& bytes = region.bytes();
    std::size_t best = bytes.size();
    double bestDistance = -1;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const double d = oklabOf(&bytes[i]).distance(target);
        if (d > bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    if (best == bytes.size()) return color;
    return {bytes[best] / 255.0, bytes[best + 1] / 255.0, bytes[best + 2] / 255.0, 1};
}

} // namespace TextColorEstimator

} // namespace vorn

std::size_t std::hash<vorn::TextColorEstimate>::operator()(
    const vorn::TextColorEstimate& estimate) const noexcept {
    return vorn::hashValues(estimate.foreground, estimate.background,
                            static_cast<int>(estimate.confidence),
                            vorn::hashDouble(estimate.backgroundShare));
}
