#pragma once

// Image comparison and golden images for tests. Header-only; a suite using it links Cairo
// (for PNG files) and PlatformImage.

#include "Platform/Image/Image.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace vorn::test {

struct ImageDifference {
    bool sameShape = true;   // same size and format
    int differingPixels = 0; // pixels with a channel off by more than the tolerance
    int largestChannelDifference = 0;
};

// Compares the stored bytes (premultiplied for argb32) channel by channel.
inline ImageDifference compareImages(const platform::Image& a, const platform::Image& b,
                                     int tolerance) {
    ImageDifference out;
    if (a.width() != b.width() || a.height() != b.height() || a.format() != b.format()) {
        out.sameShape = false;
        return out;
    }
    const int channels = platform::bytesPerPixel(a.format());
    for (int y = 0; y < a.height(); ++y) {
        const std::uint8_t* ra = a.row(y);
        const std::uint8_t* rb = b.row(y);
        for (int x = 0; x < a.width(); ++x) {
            int worst = 0;
            for (int c = 0; c < channels; ++c)
                worst = std::max(worst,
                                 std::abs(int(ra[x * channels + c]) - int(rb[x * channels + c])));
            out.largestChannelDifference = std::max(out.largestChannelDifference, worst);
            if (worst > tolerance) ++out.differingPixels;
        }
    }
    return out;
}

// PNG files through Cairo. a8 images are stored as grey levels and read back as such.
inline void writePNG(const platform::Image& image, const std::filesystem::path& file) {
    const bool grey = image.format() == platform::PixelFormat::a8;
    cairo_surface_t* surface = cairo_image_surface_create(
        grey ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, image.width(), image.height());
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height(); ++y) {
        unsigned char* out = data + stride * y;
        const std::uint8_t* in = image.row(y);
        if (grey) {
            for (int x = 0; x < image.width(); ++x)
                out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = in[x], out[x * 4 + 3] = 255;
        } else {
            std::memcpy(out, in, static_cast<std::size_t>(image.width()) * 4);
        }
    }
    cairo_surface_mark_dirty(surface);
    std::filesystem::create_directories(file.parent_path());
    cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
}

inline platform::Image readPNG(const std::filesystem::path& file, platform::PixelFormat format) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return {};
    }
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    platform::Image image(width, height, format);
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = data + stride * y;
        std::uint8_t* out = image.mutableRow(y);
        for (int x = 0; x < width; ++x) {
            if (format == platform::PixelFormat::a8) {
                out[x] = in[x * 4 + 1];
            } else {
                std::memcpy(out + x * 4, in + x * 4, 4);
                if (!alpha) out[x * 4 + 3] = 255;
            }
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

// Compares `image` with the golden PNG `<fixtures>/golden/<name>.png`. With
// KIVVO_UPDATE_GOLDEN=1 in the environment it writes the golden file instead. Fails when more
// than `allowedPixels` pixels differ by more than `tolerance` in some channel.
inline void expectMatchesGolden(const platform::Image& image, const std::string& name,
                                int tolerance = 2, int allowedPixels = 0) {
    const std::filesystem::path file =
        std::filesystem::path(KIVVO_FIXTURES_DIR) / "golden" / (name + ".png");
    const char* update = std::getenv("KIVVO_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        writePNG(image, file);
        return;
    }
    const platform::Image golden = readPNG(file, image.format());
    ASSERT_FALSE(golden.isNull()) << "no golden image " << file
                                  << " (run with KIVVO_UPDATE_GOLDEN=1 to make it)";
    const ImageDifference difference = compareImages(image, golden, tolerance);
    ASSERT_TRUE(difference.sameShape) << "size or format differs from " << file;
    if (difference.differingPixels > allowedPixels) {
        const auto actual = std::filesystem::path(KIVVO_TEST_BINARY_DIR) / (name + ".actual.png");
        writePNG(image, actual);
        ADD_FAILURE() << difference.differingPixels << " pixels differ from " << file
                      << " (largest channel difference " << difference.largestChannelDifference
                      << "); this run's image is " << actual;
    }
}

} // namespace vorn::test
