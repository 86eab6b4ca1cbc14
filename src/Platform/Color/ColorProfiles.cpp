#include "Platform/Color/ColorProfiles.hpp"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>

namespace vorn::platform {

namespace {

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

struct CurveDeleter {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using Curve = std::unique_ptr<cmsToneCurve, CurveDeleter>;

constexpr cmsCIExyY d65{0.3127, 0.3290, 1.0};

Curve sRGBCurve() {
    // IEC 61966-2-1 as lcms2's parametric type 4: Y = (aX + b)^g above d, cX below.
    const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return Curve(cmsBuildParametricToneCurve(nullptr, 4, parameters));
}

void describe(cmsHPROFILE profile, const char* text) {
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", text);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
}

std::vector<std::uint8_t> save(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile, nullptr, &size))
        throw ColorError("could not size an ICC profile");
    std::vector<std::uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        throw ColorError("could not write an ICC profile");
    bytes.resize(size);
    return bytes;
}

std::vector<std::uint8_t> makeRGBProfile(const cmsCIExyYTRIPLE& primaries, const char* name) {
    const Curve curve = sRGBCurve();
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    const Profile profile(cmsCreateRGBProfile(&d65, &primaries, curves));
    if (!profile) throw ColorError(std::string("could not build the ") + name + " profile");
    describe(profile.get(), name);
    return save(profile.get());
}

Profile open(std::span<const std::uint8_t> icc) {
    if (icc.empty() || icc.size() > 0x7fffffff) return nullptr;
    return Profile(cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
}

Profile openBuiltIn(const std::vector<std::uint8_t>& bytes) {
    Profile profile = open(bytes);
    if (!profile) throw ColorError("a built-in ICC profile does not read back");
    return profile;
}

struct Colorants {
    std::array<cmsCIEXYZ, 3> xyz{};
};

std::optional<Colorants> colorantsOf(cmsHPROFILE profile) {
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                     cmsSigBlueColorantTag};
    Colorants out;
    for (int i = 0; i < 3; ++i) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tags[i]));
        if (xyz == nullptr) return std::nullopt;
        out.xyz[i] = *xyz;
    }
    return out;
}

bool sameColorants(const Colorants& a, const Colorants& b) {
    // Profiles from different makers round their colorants differently in the fourth digit.
    constexpr double tolerance = 0.002;
    for (int i = 0; i < 3; ++i)
        if (std::abs(a.xyz[i].X - b.xyz[i].X) > tolerance ||
            std::abs(a.xyz[i].Y - b.xyz[i].Y) > tolerance ||
            std::abs(a.xyz[i].Z - b.xyz[i].Z) > tolerance)
            return false;
    return true;
}

// Where the red curve sends mid-grey tells sRGB's curve (about 0.214) from a linear one.
std::optional<double> redCurveAtHalf(cmsHPROFILE profile) {
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, cmsSigRedTRCTag));
    if (curve == nullptr) return std::nullopt;
    return cmsEvalToneCurveFloat(curve, 0.5F);
}

const Colorants& referenceColorants(bool p3) {
    static const Colorants srgb = *colorantsOf(openBuiltIn(sRGBProfileData()).get());
    static const Colorants displayP3 = *colorantsOf(openBuiltIn(displayP3ProfileData()).get());
    return p3 ? displayP3 : srgb;
}

ColorModel modelOf(cmsHPROFILE profile) {
    switch (cmsGetColorSpace(profile)) {
    case cmsSigRgbData:
        return ColorModel::rgb;
    case cmsSigGrayData:
        return ColorModel::grey;
    case cmsSigCmykData:
        return ColorModel::cmyk;
    case cmsSigLabData:
        return ColorModel::lab;
    default:
        return ColorModel::other;
    }
}

ColorSpace::Kind kindOf(cmsHPROFILE profile) {
    switch (modelOf(profile)) {
    case ColorModel::grey:
        return ColorSpace::Kind::grey;
    case ColorModel::rgb:
        break;
    default:
        return ColorSpace::Kind::other;
    }
    const auto colorants = colorantsOf(profile);
    const auto half = redCurveAtHalf(profile);
    if (!colorants || !half) return ColorSpace::Kind::otherRGB;
    const bool srgbCurve = std::abs(*half - 0.214) < 0.01;
    const bool linearCurve = std::abs(*half - 0.5) < 0.01;
    if (sameColorants(*colorants, referenceColorants(false))) {
        if (srgbCurve) return ColorSpace::Kind::sRGB;
        if (linearCurve) return ColorSpace::Kind::linearSRGB;
    }
    if (sameColorants(*colorants, referenceColorants(true)) && srgbCurve)
        return ColorSpace::Kind::displayP3;
    return ColorSpace::Kind::otherRGB;
}

ColorSpace tagged(ColorSpace::Kind kind, const std::vector<std::uint8_t>& bytes) {
    return {kind, std::make_shared<const std::vector<std::uint8_t>>(bytes)};
}

constexpr bool littleEndian = std::endian::native == std::endian::little;

// lcms2 2.14 mishandles premultiplied 8-bit layouts in its optimised paths, so rows are
// converted straight: unpremultiply, transform, premultiply again.
template <typename Component>
void unpremultiplyRow(Component* row, int width, int alphaAt) {
    constexpr std::uint32_t full = (1U << (8 * sizeof(Component))) - 1;
    for (int x = 0; x < width; ++x) {
        Component* pixel = row + static_cast<std::size_t>(x) * 4;
        const std::uint32_t alpha = pixel[alphaAt];
        if (alpha == full) continue;
        for (int c = 0; c < 4; ++c) {
            if (c == alphaAt) continue;
            pixel[c] = alpha == 0
                           ? 0
                           : static_cast<Component>(std::min<std::uint64_t>(
                                 full, (std::uint64_t{pixel[c]} * full + alpha / 2) / alpha));
        }
    }
}

template <typename Component>
void premultiplyRow(Component* row, int width, int alphaAt) {
    constexpr std::uint64_t full = (1U << (8 * sizeof(Component))) - 1;
    for (int x = 0; x < width; ++x) {
        Component* pixel = row + static_cast<std::size_t>(x) * 4;
        const std::uint64_t alpha = pixel[alphaAt];
        if (alpha == full) continue;
        for (int c = 0; c < 4; ++c)
            if (c != alphaAt)
                pixel[c] = static_cast<Component>((pixel[c] * alpha + full / 2) / full);
    }
}

void transformRows(const Image& image, Image& out, cmsHPROFILE source, cmsHPROFILE target) {
    const bool wide = image.format() == PixelFormat::rgba64Premultiplied;
    const cmsUInt32Number format = wide ? TYPE_RGBA_16 : (littleEndian ? TYPE_BGRA_8 : TYPE_ARGB_8);
    const Transform transform(
        cmsCreateTransform(source, format, target, format, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA));
    if (!transform) throw ColorError("lcms2 cannot convert the image's profile to sRGB");
    const bool premultiplied = image.format() != PixelFormat::rgb24;
    const int alphaAt = wide ? 3 : (littleEndian ? 3 : 0);
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* row = out.mutableRow(y);
        if (premultiplied) {
            if (wide)
                unpremultiplyRow(reinterpret_cast<std::uint16_t*>(row), width, alphaAt);
            else
                unpremultiplyRow(row, width, alphaAt);
        }
        cmsDoTransform(transform.get(), row, row, static_cast<cmsUInt32Number>(width));
        if (premultiplied) {
            if (wide)
                premultiplyRow(reinterpret_cast<std::uint16_t*>(row), width, alphaAt);
            else
                premultiplyRow(row, width, alphaAt);
        }
    }
}

Profile builtInProfileFor(ColorSpace::Kind kind) {
    switch (kind) {
    case ColorSpace::Kind::displayP3:
        return openBuiltIn(displayP3ProfileData());
    case ColorSpace::Kind::grey:
        return openBuiltIn(greyProfileData());
    case ColorSpace::Kind::linearSRGB: {
        const Curve linear(cmsBuildGamma(nullptr, 1.0));
        cmsToneCurve* curves[3] = {linear.get(), linear.get(), linear.get()};
        const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
        return Profile(cmsCreateRGBProfile(&d65, &primaries, curves));
    }
    default:
        return nullptr;
    }
}

// Grey pixels of a 32-bit image carry their level in all three channels; a table from the
// grey profile to sRGB turns each level into its sRGB triple.
void convertGreyPixels(Image& image, cmsHPROFILE grey, cmsHPROFILE srgb) {
    const Transform transform(
        cmsCreateTransform(grey, TYPE_GRAY_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0));
    if (!transform) throw ColorError("lcms2 cannot convert this grey profile to sRGB");
    std::array<std::uint8_t, 256> levels{};
    std::array<std::uint8_t, 256 * 3> rgb{};
    for (int i = 0; i < 256; ++i) levels[i] = static_cast<std::uint8_t>(i);
    cmsDoTransform(transform.get(), levels.data(), rgb.data(), 256);
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            const RGBA8 pixel = pixelAt(image, x, y);
            const std::size_t at = pixel.g * 3U;
            setPixel(image, x, y, {rgb[at], rgb[at + 1], rgb[at + 2], pixel.a});
        }
    }
}

} // namespace

const std::vector<std::uint8_t>& sRGBProfileData() {
    static const std::vector<std::uint8_t> bytes = [] {
        const Profile profile(cmsCreate_sRGBProfile());
        if (!profile) throw ColorError("could not build the sRGB profile");
        describe(profile.get(), "sRGB");
        return save(profile.get());
    }();
    return bytes;
}

const std::vector<std::uint8_t>& displayP3ProfileData() {
    static const std::vector<std::uint8_t> bytes =
        makeRGBProfile({{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}, "Display P3");
    return bytes;
}

const std::vector<std::uint8_t>& greyProfileData() {
    static const std::vector<std::uint8_t> bytes = [] {
        const Curve curve = sRGBCurve();
        const Profile profile(cmsCreateGrayProfile(&d65, curve.get()));
        if (!profile) throw ColorError("could not build the grey profile");
        describe(profile.get(), "Grey");
        return save(profile.get());
    }();
    return bytes;
}

ColorSpace sRGBColorSpace() { return tagged(ColorSpace::Kind::sRGB, sRGBProfileData()); }
ColorSpace displayP3ColorSpace() {
    return tagged(ColorSpace::Kind::displayP3, displayP3ProfileData());
}
ColorSpace greyColorSpace() { return tagged(ColorSpace::Kind::grey, greyProfileData()); }

std::optional<ColorModel> colorModelOfICC(std::span<const std::uint8_t> icc) {
    const Profile profile = open(icc);
    if (!profile) return std::nullopt;
    return modelOf(profile.get());
}

std::optional<ColorSpace> colorSpaceFromICC(std::span<const std::uint8_t> icc) {
    const Profile profile = open(icc);
    if (!profile) return std::nullopt;
    return ColorSpace{kindOf(profile.get()),
                      std::make_shared<const std::vector<std::uint8_t>>(icc.begin(), icc.end())};
}

Image convertedToSRGB(const Image& image) {
    const ColorSpace& space = image.colorSpace();
    if (image.isNull() || image.format() == PixelFormat::a8 || space.kind == ColorSpace::Kind::sRGB)
        return image;

    Profile source = space.iccData ? open(*space.iccData) : builtInProfileFor(space.kind);
    Image out = image;
    out.setColorSpace(sRGBColorSpace());
    if (!source) {
        if (space.iccData) throw ColorError("lcms2 cannot read the image's ICC profile");
        return out; // an untagged space of unknown kind: its bytes are all we know
    }
    const ColorModel model = modelOf(source.get());
    if (model != ColorModel::rgb && model != ColorModel::grey) return out;

    const Profile srgb = openBuiltIn(sRGBProfileData());
    if (model == ColorModel::grey) {
        convertGreyPixels(out, source.get(), srgb.get());
        return out;
    }
    transformRows(image, out, source.get(), srgb.get());
    return out;
}

CMYKConverter::CMYKConverter(bool inverted, std::span<const std::uint8_t> icc)
    : m_inverted(inverted) {
    const Profile source = open(icc);
    if (!source || modelOf(source.get()) != ColorModel::cmyk) return;
    const Profile srgb = openBuiltIn(sRGBProfileData());
    m_transform = cmsCreateTransform(source.get(), inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8,
                                     srgb.get(), TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
}

CMYKConverter::~CMYKConverter() {
    if (m_transform != nullptr) cmsDeleteTransform(m_transform);
}

void CMYKConverter::convert(std::span<const std::uint8_t> cmyk, std::uint8_t* rgb) const {
    const std::size_t count = cmyk.size() / 4;
    if (m_transform != nullptr && count <= 0xffffffffU) {
        cmsDoTransform(m_transform, cmyk.data(), rgb, static_cast<cmsUInt32Number>(count));
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        unsigned c = cmyk[i * 4], m = cmyk[i * 4 + 1], yellow = cmyk[i * 4 + 2],
                 k = cmyk[i * 4 + 3];
        if (!m_inverted) {
            c = 255 - c;
            m = 255 - m;
            yellow = 255 - yellow;
            k = 255 - k;
        }
        // Inverted values are already the complements, so each channel is (255-C)(255-K).
        rgb[i * 3] = static_cast<std::uint8_t>((c * k + 127) / 255);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>((yellow * k + 127) / 255);
    }
}

std::vector<std::uint8_t> cmykToSRGB(std::span<const std::uint8_t> cmyk, bool inverted,
                                     std::span<const std::uint8_t> icc) {
    std::vector<std::uint8_t> rgb(cmyk.size() / 4 * 3);
    CMYKConverter(inverted, icc).convert(cmyk, rgb.data());
    return rgb;
}

} // namespace vorn::platform
