#pragma once

#include "VornVision/Sensitive/NeverRedactList.hpp"
#include "VornVision/Sensitive/RedactionCategory.hpp"

namespace vorn {

class SensitiveDataDetector;

// What to redact: the kinds, and the values never to redact. The one value that settings, the
// agent policy, the Library and the redaction tools hand around; detectors are built from it.
struct RedactionRules {
    SensitiveKindSet kinds;
    NeverRedactList neverRedact;

    bool operator==(const RedactionRules&) const = default;

    // Every kind and an empty list; made once.
    static const RedactionRules& all();
    // A copy with the kinds replaced and the same list.
    RedactionRules with(SensitiveKindSet newKinds) const;
    // A detector reporting these kinds, minimum confidence 0.5, with this list.
    SensitiveDataDetector detector() const;
};

} // namespace vorn

template <>
struct std::hash<vorn::RedactionRules> {
    std::size_t operator()(const vorn::RedactionRules& rules) const noexcept;
};
