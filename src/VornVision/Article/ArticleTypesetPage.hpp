#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Article/ArticleDraft.hpp"

#include <optional>
#include <utility>

namespace vorn {

// A clean reading page typeset from a draft's blocks (one column on white paper) for articles
// read without a page image, with the draft's rectangles, stop and size moved onto it. Pure;
// callable from any thread.
namespace ArticleTypesetPage {

inline constexpr double pageWidthPoints = 760;

struct Result {
    platform::Image image;
    ArticleDraft draft;
};

// At `scale` pixels per point (at least 1), less for pages too tall for the size caps. None
// when no bitmap can be made.
std::optional<Result> render(const ArticleDraft& draft, double scale);

// Pixels per point for a page of the given height in points: the requested scale (at least 1),
// lowered to keep the image within 32000 rows and 40 million pixels, but never below 1.
double pixelScale(double pageHeightPoints, double requested);

// The lines of a list block as set: trimmed, empty ones dropped, a bullet before each line
// that does not start with its own marker ("2) ", "a. ").
std::string listLines(std::string_view text);

} // namespace ArticleTypesetPage

} // namespace vorn
