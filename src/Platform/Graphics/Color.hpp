#pragma once

namespace vorn::platform {

// The named colour spaces drawing works in. Device grey has one component (held in `red`).
enum class ColorSpaceName { sRGB, displayP3, deviceGrey };

// A colour with straight (not premultiplied) components from 0 to 1 in its colour space.
// Components outside 0…1 are kept (extended range) and clamped only when drawn.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    ColorSpaceName space = ColorSpaceName::sRGB;

    bool operator==(const Color&) const = default;

    static Color sRGB(double r, double g, double b, double a = 1) {
        return {r, g, b, a, ColorSpaceName::sRGB};
    }
    static Color displayP3(double r, double g, double b, double a = 1) {
        return {r, g, b, a, ColorSpaceName::displayP3};
    }
    static Color grey(double white, double a = 1) {
        return {white, white, white, a, ColorSpaceName::deviceGrey};
    }
    // From 8-bit sRGB components, each divided by 255.
    static Color sRGB8(int r, int g, int b, int a = 255) {
        return sRGB(r / 255.0, g / 255.0, b / 255.0, a / 255.0);
    }

    // This colour in `target`: sRGB and Display P3 convert through linear light (the two
    // share the sRGB curve and D65 white); to grey through the luminance of the linear
    // components; grey to RGB repeats its level. Alpha is kept.
    Color converted(ColorSpaceName target) const;
};

// True for spaces whose colours can reach outside sRGB.
bool isWideGamut(ColorSpaceName space);

} // namespace vorn::platform
