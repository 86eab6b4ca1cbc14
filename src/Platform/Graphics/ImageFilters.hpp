#pragma once

#include "Platform/Image/Image.hpp"

#include <array>
#include <optional>
#include <vector>

namespace vorn::platform {

// What a filter reads beyond the image's edges: the edge pixels repeated outwards (clamp), or
// transparent black (transparent), which lets a blur fade out at the edges.
enum class FilterEdges { clamp, transparent };

// The normalised weights of a Gaussian of standard deviation `sigma`, from -r to r with
// r = ceil(3 × sigma); a single weight of 1 for sigma ≤ 0 or not finite.
std::vector<double> gaussianKernel(double sigma);

// `image` blurred with a true Gaussian of standard deviation `sigma` pixels, in two separable
// passes over the premultiplied components, rounded to nearest. Same size, format and colour
// space. argb32Premultiplied, rgb24 and a8 images; others throw ImageError. Sigma ≤ 0 or not
// finite returns the image unchanged. Sigmas larger than the image work (clamped reads).
Image gaussianBlur(const Image& image, double sigma, FilterEdges edges = FilterEdges::clamp);

// The area (x, y, width, height) of `image` as gaussianBlur gives it, reading the kernel's
// reach around the area from the image (beyond the image's edges as `edges` says), with only
// the area's work done. None when the area is empty or not inside the image.
std::optional<Image> gaussianBlur(const Image& image, double sigma, FilterEdges edges, int x, int y,
                                  int width, int height);

// A 4 × 5 matrix acting on straight (not premultiplied) components from 0 to 1:
// r' = m[0] r + m[1] g + m[2] b + m[3] a + m[4], and likewise g' (m[5…9]), b' (m[10…14]) and
// a' (m[15…19]). Results are clamped to 0…1.
struct ColorMatrix {
    std::array<double, 20> m{1, 0, 0, 0, 0, //
                             0, 1, 0, 0, 0, //
                             0, 0, 1, 0, 0, //
                             0, 0, 0, 1, 0};
    bool operator==(const ColorMatrix&) const = default;
};

// `image` with every pixel passed through the matrix. argb32Premultiplied and rgb24 images
// give argb32Premultiplied; an a8 image is read as grey levels (r = g = b = the byte, alpha 1)
// and gives an a8 image of the resulting alpha, which turns a grey mask into a coverage mask.
Image applyColorMatrix(const Image& image, const ColorMatrix& matrix);

} // namespace vorn::platform
