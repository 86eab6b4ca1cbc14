#include "VornDocument/Markup/Item.hpp"
#include "VornDocument/Markup/ItemRotation.hpp"

#include <type_traits>
#include <utility>
#include <variant>

namespace vorn {

namespace {

struct GeometryMapper {
    const Item::PointMap& point;
    const Item::RectMap& rect;

    void position(Position& value) const {
        if (const auto at = value.pixelPoint()) value = point(*at);
    }
    void position(std::optional<Position>& value) const {
        if (value) position(*value);
    }
    void region(Region& value) const {
        if (const auto area = value.pixelRect()) value = rect(*area);
    }
    void region(std::optional<Region>& value) const {
        if (value) region(*value);
    }
    void points(std::vector<PixelPoint>& values) const {
        for (PixelPoint& value : values) value = point(value);
    }

    void operator()(ItemArrow& arrow) const {
        position(arrow.from);
        position(arrow.to);
        position(arrow.control);
    }
    void operator()(ItemLine& line) const {
        position(line.from);
        position(line.to);
    }
    void operator()(ItemRectangle& item) const { region(item.rect); }
    void operator()(ItemEllipse& item) const { region(item.rect); }
    void operator()(ItemText& text) const { position(text.at); }
    void operator()(ItemCallout& callout) const {
        position(callout.at);
        position(callout.tail);
    }
    void operator()(ItemStep& step) const {
        position(step.at);
        position(step.target);
    }
    void operator()(ItemHighlighter& highlighter) const {
        std::visit(
            [this](auto& shape) {
                if constexpr (std::is_same_v<std::decay_t<decltype(shape)>, Region>)
                    region(shape);
                else
                    points(shape);
            },
            highlighter.shape);
    }
    void operator()(ItemPen& pen) const { points(pen.points); }
    void operator()(ItemBlur& item) const { region(item.rect); }
    void operator()(ItemPixelate& item) const { region(item.rect); }
    void operator()(ItemRedact& redact) const {
        const auto area = redact.rect.pixelRect();
        if (!area) return;
        // A turned redaction must keep covering all it covered: when a strip cuts into it, it
        // becomes the upright box over its surviving area.
        const ItemRotation::Mapped mapped = ItemRotation::mapping(
            *area, redact.rotation, [this](const PixelRect& value) { return rect(value); });
        redact.rect = mapped.rect;
        redact.rotation = mapped.degrees;
    }
    void operator()(ItemSpotlight& item) const { region(item.rect); }
    void operator()(ItemMagnifier& magnifier) const {
        region(magnifier.source);
        region(magnifier.display);
    }
    void operator()(ItemImage& item) const { region(item.rect); }
    void operator()(ItemStamp& stamp) const {
        std::visit(
            [this](auto& placement) {
                if constexpr (std::is_same_v<std::decay_t<decltype(placement)>, Region>)
                    region(placement);
                else
                    position(placement);
            },
            stamp.placement);
    }
    void operator()(ItemStar& item) const { region(item.rect); }
    void operator()(ItemPolygon& polygon) const {
        std::visit(
            [this](auto& shape) {
                if constexpr (std::is_same_v<std::decay_t<decltype(shape)>, ItemPolygon::Regular>)
                    region(shape.rect);
                else
                    points(shape.points);
            },
            polygon.shape);
    }
    void operator()(ItemFill& fill) const { position(fill.at); }
};

} // namespace

Item Item::mappingPixelGeometry(const PointMap& point, const RectMap& rect) const {
    Item out = *this;
    std::visit(GeometryMapper{point, rect}, out.kind.payload());
    return out;
}

} // namespace vorn
