#include "VornRender/CutoutCompositor.hpp"

#include "VornCore/VornError.hpp"
#include "VornRender/RenderLayerErrors.hpp"
#include "VornRender/ShadowCompositing.hpp"
#include "VornRender/WorkingColorSpace.hpp"

#include <fmt/format.h>

#include <cmath>
#include <new>

namespace vorn {

namespace {

constexpr double period = 14;
constexpr double amplitude = 2.5;
constexpr double overshoot = 14;
constexpr double outlineWidth = 5;
constexpr double bandWidth = 3;

double usableUnit(double unit) { return std::isfinite(unit) && unit > 0 ? unit : 1; }

} // namespace

platform::Color CutoutCompositor::bandColor() { return platform::Color::sRGB(1, 1, 1, 1); }
platform::Color CutoutCompositor::lineColor() { return platform::Color::sRGB(0, 0, 0, 0.35); }

platform::Image CutoutCompositor::contentImage(const DocumentCanvas& canvas,
                                               const platform::Image& original,
                                               std::optional<double> styleScale) {
    if (original.width() != canvas.width || original.height() != canvas.height) {
        throw VornError::invalidArgument(
            fmt::format("original image is {}x{} but the canvas is {}x{}", original.width(),
                        original.height(), canvas.width, canvas.height));
    }
    const CutoutMap map = canvas.cutoutMap();
    if (map.isIdentity()) return original;
    const double unit = usableUnit(styleScale.value_or(canvas.scale));
    return ShadowCompositing::hold([&] { return apply(map, original, unit); });
}

platform::Image CutoutCompositor::apply(const CutoutMap& map, const platform::Image& original,
                                        double unit) {
    const PixelSize size = map.contentSize();
    const std::string allocationFailure =
        fmt::format("could not allocate a {}x{} bitmap for the cutouts", size.width, size.height);
    if (size.width <= 0 || size.height <= 0 || size.width > 32768 || size.height > 32768)
        throw VornError::internalError(allocationFailure);

    std::optional<platform::GraphicsContext> bitmap;
    RenderLayerErrors::orThrow(VornError::internalError(allocationFailure), [&] {
        bitmap.emplace(static_cast<int>(size.width), static_cast<int>(size.height),
                       platform::BitmapFormat::argb32Premultiplied,
                       WorkingColorSpace::forImage(original));
    });

    bitmap->setInterpolationQuality(platform::InterpolationQuality::none);
    bitmap->setBlendMode(platform::BlendMode::copy);
    const auto rows = keptSegments(map.rows(), double(original.height()));
    const auto columns = keptSegments(map.columns(), double(original.width()));
    for (const Segment& row : rows) {
        for (const Segment& column : columns) {
            const auto piece = platform::crop(original, int(column.start), int(row.start),
                                              int(column.length), int(row.length));
            if (!piece) continue;
            bitmap->drawImage(*piece, {column.output, row.output, double(piece->width()),
                                       double(piece->height())});
        }
    }
    bitmap->setBlendMode(platform::BlendMode::normal);
    drawSeams(map.seams(), *bitmap, unit);
    try {
        return std::move(*bitmap).makeImage();
    } catch (const std::exception&) {
        throw VornError::internalError("could not finish the cutout image");
    }
}

std::vector<CutoutCompositor::Segment>
CutoutCompositor::keptSegments(const std::vector<CutoutMap::Span>& spans, double length) {
    std::vector<Segment> result;
    double cursor = 0, output = 0;
    for (const CutoutMap::Span& span : spans) {
        if (cursor < span.lower) {
            result.push_back({cursor, span.lower - cursor, output});
            output += span.lower - cursor;
        }
        cursor = span.upper;
    }
    if (cursor < length) result.push_back({cursor, length - cursor, output});
    return result;
}

void CutoutCompositor::drawSeams(const std::vector<CutoutMap::Seam>& seams,
                                 platform::GraphicsContext& bitmap, double unit) {
    std::vector<std::pair<platform::Path, Cutout::Edge>> paths;
    for (const CutoutMap::Seam& seam : seams) {
        if (seam.edge == Cutout::Edge::straight) continue;
        const double length =
            seam.axis == Cutout::Axis::horizontal ? bitmap.width() : bitmap.height();
        paths.emplace_back(seamPath(seam.axis, seam.position, seam.edge, length, unit), seam.edge);
    }
    if (paths.empty()) return;

    const auto strokeAll = [&](double width) {
        for (const auto& [path, edge] : paths) {
            bitmap.setLineJoin(edge == Cutout::Edge::sawtooth ? platform::LineJoin::miter
                                                              : platform::LineJoin::round);
            bitmap.setLineWidth(width);
            bitmap.strokePath(path);
        }
    };
    bitmap.saveState();
    bitmap.setLineCap(platform::LineCap::butt);
    // One layer for every dark outline, so that crossing seams do not darken each other.
    bitmap.setAlpha(lineColor().alpha);
    bitmap.beginTransparencyLayer();
    bitmap.setStrokeColor(platform::Color::sRGB(0, 0, 0, 1));
    strokeAll(outlineWidth * unit);
    bitmap.endTransparencyLayer();
    bitmap.setAlpha(1);
    bitmap.setStrokeColor(bandColor());
    strokeAll(bandWidth * unit);
    bitmap.restoreState();
}

platform::Path CutoutCompositor::seamPath(Cutout::Axis axis, double position, Cutout::Edge edge,
                                          double length, double unit) {
    const double u = usableUnit(unit);
    const bool horizontal = axis == Cutout::Axis::horizontal;
    const auto point = [&](double along, double across) {
        return horizontal ? platform::Point{along, across} : platform::Point{across, along};
    };
    platform::Path path;
    const double end = length + overshoot * u;
    switch (edge) {
    case Cutout::Edge::straight:
        path.moveTo(point(0, position));
        path.lineTo(point(length, position));
        break;
    case Cutout::Edge::sawtooth: {
        double along = -overshoot * u;
        path.moveTo(point(along, position - amplitude * u));
        bool high = true;
        while (along < end) {
            along += period * u / 2;
            path.lineTo(point(along, position + (high ? amplitude : -amplitude) * u));
            high = !high;
        }
        break;
    }
    case Cutout::Edge::wave: {
        double along = -overshoot * u;
        const double step = std::max(u, 1.0);
        path.moveTo(point(along, position));
        while (along < end) {
            along += step;
            path.lineTo(
                point(along, position + amplitude * u * std::sin(2 * M_PI * along / (period * u))));
        }
        break;
    }
    }
    return path;
}

} // namespace vorn
