#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>

namespace vorn {

class JSONReader;

// Whether a contrast ratio passes the WCAG levels for normal or large text. A plain value that
// travels in results as {"ratio", "large", "aa", "aaa"}.
struct WCAGVerdict {
    double ratio = 1;
    bool large = false; // the text counts as large text
    bool aa = false;
    bool aaa = false;

    bool operator==(const WCAGVerdict&) const = default;

    // The ratio as people read it, "4.50:1"; never rounded up onto a level it misses.
    std::string ratioText() const;

    nlohmann::ordered_json toJSON() const;
    static WCAGVerdict fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::WCAGVerdict> {
    std::size_t operator()(const vorn::WCAGVerdict& verdict) const noexcept;
};
