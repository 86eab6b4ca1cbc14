#pragma once

#include "Platform/Image/Image.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace vorn::platform {

// A colour conversion that could not be set up (an ICC profile lcms2 rejects, a layout it
// cannot transform).
class ColorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The colour model an ICC profile describes its data in.
enum class ColorModel { rgb, grey, cmyk, lab, other };

// ICC bytes of the built-in spaces, made once with lcms2 and kept for the life of the
// process. Display P3 shares sRGB's transfer curve and D65 white; grey uses the sRGB curve
// too, so a grey value and the sRGB triple of three equal values look the same.
const std::vector<std::uint8_t>& sRGBProfileData();
const std::vector<std::uint8_t>& displayP3ProfileData();
const std::vector<std::uint8_t>& greyProfileData();

// The built-in spaces as tags that carry their ICC bytes.
ColorSpace sRGBColorSpace();
ColorSpace displayP3ColorSpace();
ColorSpace greyColorSpace();

// The model of the profile in these bytes; absent when lcms2 cannot read them.
std::optional<ColorModel> colorModelOfICC(std::span<const std::uint8_t> icc);

// Names the space of an embedded profile: sRGB, Display P3 and linear sRGB are recognised by
// their primaries and curve whatever their description says; other RGB profiles are
// otherRGB, grey ones grey, anything else other. The tag keeps the given bytes. Absent when
// lcms2 cannot read the bytes.
std::optional<ColorSpace> colorSpaceFromICC(std::span<const std::uint8_t> icc);

// The same picture with its pixels in sRGB, tagged with the built-in sRGB profile. Images
// already in sRGB (tagged or untagged) and a8 images come back unchanged. Pixels of an image
// whose profile is neither RGB nor grey cannot be meant in that space (the image type holds
// RGB only), so such an image is only retagged. Throws ColorError when lcms2 refuses.
Image convertedToSRGB(const Image& image);

// CMYK pixels (4 bytes each; Adobe's inverted form when `inverted`) to straight RGB (3 bytes
// each), through `icc` when it is a CMYK profile, else by the naive complement formula.
// Building the lcms2 transform costs far more than running it over a row, so an image is
// converted with one converter, row after row. Not synchronised: one thread at a time.
class CMYKConverter {
public:
    CMYKConverter(bool inverted, std::span<const std::uint8_t> icc);
    ~CMYKConverter();
    CMYKConverter(const CMYKConverter&) = delete;
    CMYKConverter& operator=(const CMYKConverter&) = delete;

    // Writes cmyk.size() / 4 pixels to rgb.
    void convert(std::span<const std::uint8_t> cmyk, std::uint8_t* rgb) const;

private:
    bool m_inverted;
    void* m_transform = nullptr; // an lcms2 transform, or none for the complement formula
};

// The same conversion for one run of pixels.
std::vector<std::uint8_t> cmykToSRGB(std::span<const std::uint8_t> cmyk, bool inverted,
                                     std::span<const std::uint8_t> icc);

} // namespace vorn::platform
