#include "VornCore/Capture/CaptureWarning.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringKeys.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// The covered share as a whole percentage, halves rounded away from zero. Anything not above 0
// (not-a-number included) shows as 0; anything above 1 as 100, although the stored coverage
// keeps its value.
long coveredPercent(double coverage) {
    if (!(coverage > 0)) return 0;
    return std::lround(std::min(coverage, 1.0) * 100);
}

} // namespace

CaptureWarning CaptureWarning::windowOccluded(std::optional<double> coverage) {
    return {std::string(windowOccludedCode),
            fmt::format("Window appears occluded; content may be stale. {}", retryAdvice),
            coverage};
}

CaptureWarning CaptureWarning::windowPartlyCovered(double coverage) {
    return {std::string(windowPartlyCoveredCode),
            fmt::format("Window is {}% covered by other windows; covered parts may be stale. {}",
                        coveredPercent(coverage), retryAdvice),
            coverage};
}

CaptureWarning CaptureWarning::articleReadFromScreen(std::string_view productName) {
    return {std::string(notTrustedCode),
            StringCatalogue::text(strings::articleReadFromScreen, {{"product", productName}}),
            std::nullopt};
}

CaptureWarning CaptureWarning::articleReadFromScreen() {
    return articleReadFromScreen(ProductIdentity::name());
}

nlohmann::ordered_json CaptureWarning::toJSON() const {
    nlohmann::ordered_json out = {{"code", code}, {"message", message}};
    if (coverage) out["coverage"] = encodeFiniteNumber(*coverage, "coverage");
    return out;
}

CaptureWarning CaptureWarning::fromJSON(const JSONReader& in) {
    return {in.required<std::string>("code"), in.required<std::string>("message"),
            in.optional<double>("coverage")};
}

} // namespace vorn

std::size_t
std::hash<vorn::CaptureWarning>::operator()(const vorn::CaptureWarning& warning) const noexcept {
    std::size_t seed = std::hash<std::string>{}(warning.code);
    vorn::hashCombine(seed, std::hash<std::string>{}(warning.message));
    vorn::hashCombine(seed, warning.coverage ? vorn::hashDouble(*warning.coverage) + 1 : 0);
    return seed;
}
