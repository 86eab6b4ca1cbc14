#pragma once

#include "VornCore/Geometry/PixelSize.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace vorn {

class JSONReader;

// The pieces of an image assembled from parts (a stitched scrolling capture, an image with
// strips cut out) as bands along each axis, so that its pixels still map to the screen
// positions they showed and back. Nothing is validated: bands are expected in increasing
// order of `start` and `screenStart`, and the mappings scan them in list order, so the order
// decides which band wins where bands overlap.
struct ScreenSegments {
    struct Band {
        double start = 0;       // first pixel along the axis in the assembled image, inclusive
        double end = 0;         // where the band ends, exclusive
        double sourceStart = 0; // where the content began in its source image; carried only
        double screenStart = 0; // global screen coordinate, in points, of the `start` pixel

        double length() const { return end - start; }

        bool operator==(const Band&) const = default;

        nlohmann::ordered_json toJSON() const;
        static Band fromJSON(const JSONReader& in);
    };

    std::vector<Band> rows;    // along y
    std::vector<Band> columns; // along x

    bool operator==(const ScreenSegments&) const = default;

    bool hasSeams() const { return rows.size() > 1 || columns.size() > 1; }

    // A pixel coordinate along one axis to a screen coordinate, with `scale` pixels per point.
    // A pixel outside every band goes through the first band when it lies before it and
    // through the last band otherwise (gaps included). Nothing when there are no bands.
    static std::optional<double> screen(double pixel, const std::vector<Band>& bands, double scale);
    // A screen coordinate along one axis to a pixel coordinate. A screen position between two
    // bands' spans is pinned to the next band's first pixel; before the first or past the
    // last span the end band is extrapolated. Nothing when there are no bands.
    static std::optional<double> pixel(double screen, const std::vector<Band>& bands, double scale);
    // Every pixel quantity times the factor; screen coordinates are kept.
    static std::vector<Band> scaled(const std::vector<Band>& bands, double factor);
    // The segments of the same image after resampling it between the two sizes. An old size
    // without a positive width and height leaves the segments unchanged.
    ScreenSegments resampled(const PixelSize& from, const PixelSize& to) const;

    nlohmann::ordered_json toJSON() const;
    static ScreenSegments fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ScreenSegments::Band> {
    std::size_t operator()(const vorn::ScreenSegments::Band& band) const noexcept;
};

template <>
struct std::hash<vorn::ScreenSegments> {
    std::size_t operator()(const vorn::ScreenSegments& segments) const noexcept;
};
