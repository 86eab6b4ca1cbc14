#include "VornCore/Capture/ScreenSegments.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

std::optional<double> ScreenSegments::screen(double pixel, const std::vector<Band>& bands,
                                             double scale) {
    if (bands.empty()) return std::nullopt;
    const Band* used = nullptr;
    for (const Band& band : bands) {
        if (band.start <= pixel && pixel < band.end) {
            used = &band;
            break;
        }
    }
    // Outside every band the nearest end band is extrapolated; a gap, a NaN and anything past
    // the end all go through the last band.
    if (used == nullptr) used = pixel < bands.front().start ? &bands.front() : &bands.back();
    return used->screenStart + (pixel - used->start) / scale;
}

std::optional<double> ScreenSegments::pixel(double screen, const std::vector<Band>& bands,
                                            double scale) {
    if (bands.empty()) return std::nullopt;
    const Band& first = bands.front();
    if (screen < first.screenStart) return first.start + (screen - first.screenStart) * scale;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const Band& band = bands[i];
        // The screen showed nothing of the image between two bands' spans; the nearest real
        // pixel after the gap is the honest answer.
        if (i > 0 && screen < band.screenStart) return band.start;
        if (screen < band.screenStart + band.length() / scale)
            return band.start + (screen - band.screenStart) * scale;
    }
    const Band& last = bands.back();
    return last.start + (screen - last.screenStart) * scale;
}

std::vector<ScreenSegments::Band> ScreenSegments::scaled(const std::vector<Band>& bands,
                                                         double factor) {
    std::vector<Band> out;
    out.reserve(bands.size());
    for (const Band& band : bands)
        out.push_back(
            {band.start * factor, band.end * factor, band.sourceStart * factor, band.screenStart});
    return out;
}

ScreenSegments ScreenSegments::resampled(const PixelSize& from, const PixelSize& to) const {
    if (from.width < 1 || from.height < 1) return *this;
    const double xFactor = static_cast<double>(to.width) / static_cast<double>(from.width);
    const double yFactor = static_cast<double>(to.height) / static_cast<double>(from.height);
    return {scaled(rows, yFactor), scaled(columns, xFactor)};
}

nlohmann::ordered_json ScreenSegments::Band::toJSON() const {
    return {
        {"start", start}, {"end", end}, {"sourceStart", sourceStart}, {"screenStart", screenStart}};
}

ScreenSegments::Band ScreenSegments::Band::fromJSON(const JSONReader& in) {
    return {in.required<double>("start"), in.required<double>("end"),
            in.required<double>("sourceStart"), in.required<double>("screenStart")};
}

nlohmann::ordered_json ScreenSegments::toJSON() const {
    return {{"rows", jsonFrom(rows)}, {"columns", jsonFrom(columns)}};
}

ScreenSegments ScreenSegments::fromJSON(const JSONReader& in) {
    return {in.required<std::vector<Band>>("rows"), in.required<std::vector<Band>>("columns")};
}

} // namespace vorn

std::size_t std::hash<vorn::ScreenSegments::Band>::operator()(
    const vorn::ScreenSegments::Band& band) const noexcept {
    std::size_t seed = vorn::hashDouble(band.start);
    vorn::hashCombine(seed, vorn::hashDouble(band.end));
    vorn::hashCombine(seed, vorn::hashDouble(band.sourceStart));
    vorn::hashCombine(seed, vorn::hashDouble(band.screenStart));
    return seed;
}

std::size_t
std::hash<vorn::ScreenSegments>::operator()(const vorn::ScreenSegments& segments) const noexcept {
    // The list lengths go in too, so a band moved from rows to columns changes the hash.
    std::size_t seed = segments.rows.size();
    for (const auto& band : segments.rows)
        vorn::hashCombine(seed, std::hash<vorn::ScreenSegments::Band>{}(band));
    vorn::hashCombine(seed, segments.columns.size());
    for (const auto& band : segments.columns)
        vorn::hashCombine(seed, std::hash<vorn::ScreenSegments::Band>{}(band));
    return seed;
}
