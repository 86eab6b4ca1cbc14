#include "VornVision/Sensitive/RedactionRules.hpp"

#include "VornCore/Hashing.hpp"
#include "VornVision/Sensitive/SensitiveDataDetector.hpp"

namespace vorn {

const RedactionRules& RedactionRules::all() {
    static const RedactionRules rules{
        .kinds = SensitiveKindSet(allSensitiveKinds().begin(), allSensitiveKinds().end()),
        .neverRedact = {}};
    return rules;
}

RedactionRules RedactionRules::with(SensitiveKindSet newKinds) const {
    return {.kinds = std::move(newKinds), .neverRedact = neverRedact};
}

SensitiveDataDetector RedactionRules::detector() const {
    return SensitiveDataDetector(
        {.kinds = kinds, .minimumConfidence = 0.5, .neverRedact = neverRedact});
}

} // namespace vorn

std::size_t
std::hash<vorn::RedactionRules>::operator()(const vorn::RedactionRules& rules) const noexcept {
    // Sets compare regardless of order, so their hash must not depend on it.
    std::size_t kinds = 0;
    for (const auto kind : rules.kinds)
        kinds += std::hash<vorn::SensitiveKind>{}(kind)*0x9e3779b97f4a7c15ULL;
    std::size_t seed = kinds;
    vorn::hashCombine(seed, std::hash<vorn::NeverRedactList>{}(rules.neverRedact));
    return seed;
}
