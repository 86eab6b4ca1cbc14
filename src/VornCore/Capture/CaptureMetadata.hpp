#pragma once

#include "VornCore/Capture/CaptureTarget.hpp"
#include "VornCore/Capture/CaptureWarning.hpp"
#include "VornCore/Capture/CleanDeskReport.hpp"
#include "VornCore/Capture/ScreenSegments.hpp"
#include "VornCore/Capture/WebSourceInfo.hpp"
#include "VornCore/Capture/WindowInfo.hpp"
#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Geometry/ScreenPoint.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"
#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// Separate horizontal and vertical image pixels per screen point.
struct AxisScales {
    double x = 1;
    double y = 1;

    bool operator==(const AxisScales&) const = default;

    nlohmann::ordered_json toJSON() const;
    static AxisScales fromJSON(const JSONReader& in);
};

// The image file an image was read from, with its path as given by whoever read it.
struct ImageFileSource {
    std::string path;

    bool operator==(const ImageFileSource&) const = default;

    nlohmann::ordered_json toJSON() const;
    static ImageFileSource fromJSON(const JSONReader& in);
};

// The provenance of an image: what was captured, where on the screen its pixels lie and at what
// scale, its size, when it was taken, and where they apply the file it came from, the bands of a
// scrolling capture, warnings, what clean desk did and the web page it shows. A plain value:
// copy it, change the copy, send it to any thread.
struct CaptureMetadata {
    CaptureTarget target;
    ScreenPoint screenOrigin; // the global point shown by the image's top-left pixel corner
    double scale;             // image pixels per screen point, on both axes without axisScales
    // Present only when one uniform scale would misplace the image's far edge by more than half
    // a pixel on some axis.
    std::optional<AxisScales> axisScales;
    PixelSize pixelSize;
    Date capturedAt; // for images from files, when the file was read
    std::optional<std::string> frontmostBundleIdentifier;
    std::optional<WindowInfo> window;
    std::optional<ImageFileSource> source; // present for images read from a file
    std::optional<ScreenSegments> segments;
    std::optional<std::vector<CaptureWarning>> warnings;
    std::optional<CleanDeskReport> cleanDesk;
    std::optional<WebSourceInfo> web;

    CaptureMetadata(CaptureTarget target, ScreenPoint screenOrigin, double scale,
                    PixelSize pixelSize, Date capturedAt,
                    std::optional<std::string> frontmostBundleIdentifier = std::nullopt,
                    std::optional<WindowInfo> window = std::nullopt,
                    std::optional<ImageFileSource> source = std::nullopt);

    // An image read from a file: a region covering the image at the origin, at scale 1.
    static CaptureMetadata file(std::string path, const PixelSize& pixelSize, Date readAt);
    // A rendered web page: a region of the page's size in CSS pixels, at the page's scale (1 when
    // that is not a finite number above 0).
    static CaptureMetadata webPage(WebSourceInfo web, const PixelSize& pixelSize, Date capturedAt);

    // Whether the image came from the screen rather than from a file or a web page.
    bool isFromScreen() const { return !source && !web; }

    // Image pixels per screen point along each axis.
    double scaleX() const { return axisScales ? axisScales->x : scale; }
    double scaleY() const { return axisScales ? axisScales->y : scale; }

    // Between global screen points and this image's pixels. A scrolling capture maps band by
    // band through its segments, otherwise the image is one block at screenOrigin. Nothing is
    // rounded or checked: a scale of 0 gives infinite or NaN coordinates, never an error.
    PixelPoint pixelPoint(const ScreenPoint& point) const;
    ScreenPoint screenPoint(const PixelPoint& point) const;
    // A rectangle of either sign maps as the same area with positive sizes.
    PixelRect pixelRect(const ScreenRect& rect) const;
    ScreenRect screenRect(const PixelRect& rect) const;
    // The screen area the whole image shows.
    ScreenRect screenFrame() const;

    // Sets scale and axisScales from the per-axis scales of the current pixel size. The longer
    // side's scale becomes the uniform one; per-axis scales are kept only when that uniform
    // scale would misplace the image's far edge by more than half a pixel. Scales that are not
    // finite and above 0 change nothing.
    void setScales(double x, double y);
    // For the same content resampled to another size: the scales follow so that the same
    // screen area spans the new pixels, and the segments' pixel positions are scaled with it.
    // Metadata without a usable old size or scale only gets the new size.
    CaptureMetadata resampled(const PixelSize& newSize) const;
    // For an image of another size at a uniform scale, taken as given.
    CaptureMetadata resized(const PixelSize& newSize, double newScale) const;

    bool operator==(const CaptureMetadata&) const = default;

    // Dates take the form the options give, which the carrying format fixes. "target" is left
    // out when there is a source, an empty warnings list and an empty clean-desk report are left
    // out. Throws invalid_argument for a non-finite scale or screen origin.
    nlohmann::ordered_json toJSON(const JSONCodingOptions& options = {}) const;
    // Dates are read in the reader's date form. Without "target", an image from a file gets a
    // region covering its pixels divided by the scale.
    static CaptureMetadata fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::AxisScales> {
    std::size_t operator()(const vorn::AxisScales& scales) const noexcept;
};

template <>
struct std::hash<vorn::ImageFileSource> {
    std::size_t operator()(const vorn::ImageFileSource& source) const noexcept {
        return std::hash<std::string>{}(source.path);
    }
};

template <>
struct std::hash<vorn::CaptureMetadata> {
    std::size_t operator()(const vorn::CaptureMetadata& metadata) const noexcept;
};
