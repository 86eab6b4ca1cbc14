#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// Where the user's brand logos come from when a look that names one is applied. Each variant
// is asked for on its own: a source never hands the light picture for the dark one or the
// other way round.
class BrandAssetResolving {
public:
    virtual ~BrandAssetResolving() = default;

    // The PNG file of the logo with this identifier (its variant for dark backgrounds when
    // `dark`), or nothing when there is no such logo or variant or it cannot be read.
    virtual std::optional<std::vector<std::uint8_t>> logoPNG(const std::string& id,
                                                             bool dark) const = 0;
};

} // namespace vorn
