#include "VornRender/StampArtwork.hpp"

#include "VornRender/ShapeGeometry.hpp"

namespace vorn {

using Layer = StampArtwork::Layer;
using Part = Layer::Part;
using platform::Path;
using platform::Point;

namespace {

Part filled(Path path) { return {std::move(path), std::nullopt}; }
Part stroked(Path path, double width) { return {std::move(path), width}; }

Path polyline(std::initializer_list<Point> points) {
    Path path;
    for (const Point& p : points) path.lineTo(p);
    return path;
}

Path dot(double x, double y, double side) { return Path::ellipse({x, y, side, side}); }

// The white rim, the tinted disc and the symbol on it.
std::vector<Layer> badge(std::vector<Part> glyph) {
    return {{{filled(Path::ellipse({1, 1, 98, 98}))}, Layer::Paint::white},
            {{filled(Path::ellipse({6, 6, 88, 88}))}, Layer::Paint::tint},
            {std::move(glyph), Layer::Paint::glyph}};
}

std::vector<Layer> thumb() {
    Path hand;
    hand.moveTo({32, 46});
    hand.lineTo({46, 21});
    hand.curveTo({49, 11}, {61, 11}, {61, 23});
    hand.lineTo({58, 40});
    hand.lineTo({84, 40});
    hand.curveTo({91, 40}, {95, 46}, {93, 52});
    hand.lineTo({86, 82});
    hand.curveTo({85, 87}, {81, 90}, {76, 90});
    hand.lineTo({32, 90});
    hand.closeSubpath();
    std::vector<Part> parts{filled(Path::roundedRect({8, 44, 18, 46}, 4, 4))};
    for (Part& part : StampArtwork::rounded(hand, 4)) parts.push_back(std::move(part));
    return {{std::move(parts), Layer::Paint::tint}};
}

} // namespace

std::vector<Part> StampArtwork::rounded(const Path& path, double r) {
    const platform::Rect box = path.boundingBox();
    const double w = box.width, h = box.height;
    if (!(w > 2 * r) || !(h > 2 * r)) return {filled(path)};
    const platform::Point c = box.center();
    const auto shrink =
        platform::AffineTransform::translation(-c.x, -c.y)
            .concatenated(platform::AffineTransform::scale((w - r) / w, (h - r) / h))
            .concatenated(platform::AffineTransform::translation(c.x, c.y));
    Path scaled = path.transformed(shrink);
    return {filled(scaled), stroked(scaled, r)};
}

std::vector<Layer> StampArtwork::layers(ItemStampName name) {
    switch (name) {
    case ItemStampName::checkmark:
        return badge({stroked(polyline({{28, 52}, {43, 67}, {72, 35}}), 11)});
    case ItemStampName::cross:
        return badge({stroked(polyline({{33, 33}, {67, 67}}), 11),
                      stroked(polyline({{67, 33}, {33, 67}}), 11)});
    case ItemStampName::question: {
        Path hook;
        hook.moveTo({36, 38});
        hook.curveTo({36, 29}, {42, 24}, {50, 24});
        hook.curveTo({58, 24}, {64, 29}, {64, 37});
        hook.curveTo({64, 45}, {56, 48}, {50, 52});
        hook.lineTo({50, 59});
        return badge({filled(dot(44, 69, 12)), stroked(hook, 10)});
    }
    case ItemStampName::exclamation:
        return badge({stroked(polyline({{50, 26}, {50, 57}}), 11), filled(dot(43.5, 67.5, 13))});
    case ItemStampName::star:
        return {{rounded(ShapeGeometry::star({6, 6, 88, 86}, 5, 0.45), 7), Layer::Paint::tint}};
    case ItemStampName::heart: {
        Path heart;
        heart.moveTo({50, 90});
        heart.curveTo({21, 70}, {4, 52}, {4, 33});
        heart.curveTo({4, 19}, {15, 9}, {28, 9});
        heart.curveTo({38, 9}, {46, 14}, {50, 22});
        heart.curveTo({54, 14}, {62, 9}, {72, 9});
        heart.curveTo({85, 9}, {96, 19}, {96, 33});
        heart.curveTo({96, 52}, {79, 70}, {50, 90});
        heart.closeSubpath();
        return {{{filled(heart)}, Layer::Paint::tint}};
    }
    case ItemStampName::thumbsUp:
        return thumb();
    case ItemStampName::thumbsDown: {
        // The thumbs-up turned half a turn about the centre of the design square.
        const auto halfTurn = platform::AffineTransform{-1, 0, 0, -1, 100, 100};
        std::vector<Layer> out = thumb();
        for (Layer& layer : out)
            for (Part& part : layer.parts) part.path = part.path.transformed(halfTurn);
        return out;
    }
    case ItemStampName::warning: {
        Path triangle = polyline({{50, 10}, {94, 87}, {6, 87}});
        triangle.closeSubpath();
        return {{rounded(triangle, 9), Layer::Paint::tint},
                {{stroked(polyline({{50, 39}, {50, 61}}), 10), filled(dot(44.5, 69.5, 11))},
                 Layer::Paint::glyph}};
    }
    case ItemStampName::info:
        return badge({filled(dot(43.5, 22.5, 13)), stroked(polyline({{50, 45}, {50, 74}}), 11)});
    case ItemStampName::pointer: {
        Path outline =
            polyline({{24, 8}, {24, 80}, {41, 64}, {53, 92}, {65, 87}, {53, 59}, {76, 59}});
        outline.closeSubpath();
        // A white rim 4.5 wide keeps the dark pointer visible on dark pictures.
        return {{{filled(outline), stroked(outline, 9)}, Layer::Paint::white},
                {rounded(outline, 2), Layer::Paint::tint}};
    }
    }
    return {};
}

} // namespace vorn
