#include "VornRender/StepItems.hpp"

#include "Platform/Text/TextLayout.hpp"
#include "VornDocument/Markup/ItemStep.hpp"
#include "VornRender/AutoPlacement.hpp"
#include "VornRender/DrawerSupport.hpp"
#include "VornRender/PlacedItems.hpp"
#include "VornRender/RenderSession.hpp"
#include "VornRender/ShapeGeometry.hpp"
#include "VornRender/StepPlacement.hpp"
#include "VornRender/TextBox.hpp"

#include <cmath>

// The step drawer: a numbered badge placed beside the text it numbers, with an optional
// leader to a target point. Each stage of the drawer is one function below, in drawing order.

namespace vorn {

using namespace render;

namespace {

// The badge's lengths, all from the style's size and stroke width.
struct Badge {
    double r = 0;     // the coloured disc's radius
    double k = 0;     // the white ring's width
    double outer = 0; // the ring's outer radius
    double lineWidth = 0;
    double dotRadius = 0;
    double targetGap = 0;
    double clearRadius = 0;
    double besideDistance = 0;
    double searchRadius = 0;

    PixelRect square(PixelPoint center, double radius) const {
        return {center.x - radius, center.y - radius, 2 * radius, 2 * radius};
    }
};

Badge badgeOf(const ItemStyle& style, double styleScale) {
    Badge b;
    const double unit = style.unit;
    b.r = std::round(0.75 * style.resolved.size);
    b.k = std::max(0.13 * b.r, 1.0);
    b.outer = b.r + b.k / 2;
    b.lineWidth = std::max(0.75 * style.resolved.strokeWidth, 1.5 * unit);
    b.dotRadius = 1.6 * b.lineWidth;
    b.targetGap = b.dotRadius + std::max(6 * styleScale, b.lineWidth / 2);
    b.clearRadius = b.outer + 2 * unit;
    b.besideDistance = b.outer + std::max(4 * unit, 0.25 * b.outer);
    b.searchRadius = 4 * b.outer;
    return b;
}

// Where the badge goes and how it got there.
struct Spot {
    PixelPoint center;
    bool anchoredToText = false;     // at an anchor on recognised text that was found
    bool placed = true;              // a clear spot was found when one was looked for
    std::vector<PixelRect> excluded; // text the badge may cover: the one it numbers
};

// A badge anchored to recognised text sits beside it, not on it: the first clear side in view,
// else the first side. With an offset the author placed it, and it may cover its own text.
Spot besideItsText(const ItemDrawing& d, const Badge& badge, const std::optional<PixelRect>& fit) {
    const auto& step = d.payload<ItemStep>();
    RenderSession& session = d.session;
    Spot spot;
    spot.center = PlacedItems::resolvedPoint(session, step.at);
    const auto anchor = step.at.anchoredTo();
    if (!anchor || !anchor->ocrQuery()) return spot;
    const auto frame = session.geometry().anchorFrame(step.at);
    if (!frame) return spot;
    spot.anchoredToText = true;
    if (anchorOffset(step.at)) {
        spot.excluded.push_back(*frame);
        return spot;
    }
    const AnchorEdge edge = step.at.edge(AnchorEdge::center).value_or(AnchorEdge::center);
    const auto candidates = besideCenters(*frame, edge, badge.besideDistance);
    for (const PixelPoint& candidate : candidates) {
        const bool inView = !fit || fit->outset(0.5).encloses(badge.square(candidate, badge.outer));
        if (inView && session.geometry().coverCheck().isClear(
                          MarkShape::circle(candidate, badge.clearRadius), {}, {})) {
            spot.center = candidate;
            return spot;
        }
    }
    spot.center = candidates.front();
    return spot;
}

void keepInside(const ItemDrawing& d, const Badge& badge, const std::optional<PixelRect>& fit,
                Spot& spot) {
    if (!fit) return;
    const AutoPlacement::Fit moved =
        AutoPlacement::fit(badge.square(spot.center, badge.outer), *fit);
    spot.center = {spot.center.x + moved.offset.dx, spot.center.y + moved.offset.dy};
    if (!moved.fits && d.paint)
        d.session.warn(std::string(RenderWarning::Code::itemClipped), d.item.id,
                       "the step badge is larger than the visible canvas, so part of it is cut "
                       "off; use a smaller size");
}

// A badge beside text moves to the nearest clear spot within the search radius, if any.
void moveOffOtherText(RenderSession& session, const Badge& badge,
                      const std::optional<PixelRect>& fit, Spot& spot) {
    if (!spot.anchoredToText) return;
    CoverCheck& check = session.geometry().coverCheck();
    if (check.isClear(MarkShape::circle(spot.center, badge.clearRadius), spot.excluded, {})) return;
    const PixelPoint from = spot.center;
    const auto offset = AutoPlacement::clearSpot(
        badge.square(from, badge.clearRadius), check.coverObstacles(spot.excluded, {}), fit,
        badge.searchRadius, [&](const AutoPlacement::Move& move) {
            return check.isClear(
                MarkShape::circle({from.x + move.dx, from.y + move.dy}, badge.clearRadius),
                spot.excluded, {});
        });
    if (offset) spot.center = {from.x + offset->dx, from.y + offset->dy};
    spot.placed = offset.has_value();
}

void reportCoveredText(const ItemDrawing& d, const Badge& badge, const Spot& spot) {
    if (!d.paint) return;
    const auto labels = d.session.geometry().coverCheck().covered(
        MarkShape::circle(spot.center, badge.outer), spot.excluded);
    if (labels.empty()) return;
    const std::string hint =
        !spot.anchoredToText || spot.placed
            ? "move 'at' so the badge sits beside the text it numbers, not on other text "
              "(or anchor "
              "it to the text: it is then placed beside it)"
            : "there is no clear spot within " + std::to_string(std::llround(badge.searchRadius)) +
                  " px; give 'at' an offset or pixels where nothing is under the badge";
    d.session.warn(std::string(RenderWarning::Code::itemCoversText), d.item.id,
                   "the step badge covers " + CoverCheck::list(labels) + "; " + hint);
}

// The point the leader runs to, approached from the badge; none without a target.
std::optional<PixelPoint> leaderTarget(const ItemDrawing& d, const Badge& badge,
                                       PixelPoint center) {
    const auto& step = d.payload<ItemStep>();
    if (!step.target) return std::nullopt;
    PixelPoint target;
    if (const auto pixel = step.target->pixelPoint()) {
        target = *pixel;
    } else {
        const auto toward = usableTarget(toRect(badge.square(center, badge.r)));
        target = d.session.geometry().resolvePoint(*step.target, AnchorEdge::center, toward,
                                                   badge.targetGap);
    }
    if (!std::isfinite(target.x) || !std::isfinite(target.y))
        RenderErrors::throwInvalidGeometry("point is not finite");
    return target;
}

RGBAColor readableOn(const RGBAColor& fill) {
    const RGBAColor dark{28, 28, 30, 255};
    return RGBAColors::white.contrastRatio(fill) >= 0.6 * dark.contrastRatio(fill)
               ? RGBAColors::white
               : dark;
}

struct BadgeColors {
    RGBAColor fill;
    RGBAColor number;
};

// An explicit fill keeps the item's colour for the number unless it cannot be read.
BadgeColors colorsOf(const ItemStyle& style) {
    BadgeColors colors;
    if (!style.explicitStyle.fill) {
        colors.fill = style.explicitStyle.color ? *style.explicitStyle.color
                                                : style.resolved.fill.value_or(RGBAColors::red);
        colors.number = readableOn(colors.fill);
    } else {
        colors.fill = *style.explicitStyle.fill;
        colors.number = style.resolved.color;
    }
    if (colors.fill.contrastRatio(colors.number) < 1.6) colors.number = readableOn(colors.fill);
    return colors;
}

double numberSize(double radius, std::size_t characters) {
    if (characters <= 1) return radius * 1.15;
    if (characters == 2) return radius * 0.98;
    return radius * std::max(2.2 / double(characters), 0.5);
}

void paintBadge(platform::GraphicsContext& ctx, const ItemStep& step, const Badge& badge,
                PixelPoint c, const std::optional<PixelPoint>& target, const BadgeColors& colors,
                const platform::FontDescription& font, const std::string& digits) {
    RGBAColor opaque = colors.fill;
    opaque.alpha = 255;
    if (target && distance(toPoint(*target), toPoint(c)) > badge.r) {
        platform::Path leader;
        leader.moveTo(toPoint(c));
        leader.lineTo(toPoint(*target));
        ctx.setStrokeColor(sRGB(opaque));
        ctx.setLineWidth(badge.lineWidth);
        ctx.setLineCap(platform::LineCap::round);
        ctx.setLineDash({});
        ctx.strokePath(leader);
        ctx.setFillColor(sRGB(opaque));
        ctx.fillPath(platform::Path::ellipse(around(toPoint(*target), badge.dotRadius)));
    }
    ctx.setFillColor(sRGB(RGBAColors::white));
    ctx.fillPath(platform::Path::ellipse(around(toPoint(c), badge.outer)));
    ctx.setFillColor(sRGB(colors.fill));
    ctx.fillPath(platform::Path::ellipse(around(toPoint(c), badge.r - badge.k / 2)));

    ctx.concatenate(turnAbout(step.rotation, toPoint(c)));
    platform::ParagraphStyle line;
    line.font = font;
    const platform::TextLayout text(digits, line);
    // The number's baseline sits half a cap height below the centre.
    const platform::TextLayout capital("H", line);
    const double capHeight = capital.lines().empty() || !capital.inkBounds()
                                 ? font.size * 0.7
                                 : capital.lines()[0].baseline - capital.inkBounds()->minY();
    const double baseline = text.lines().empty() ? 0 : text.lines()[0].baseline;
    text.draw(ctx, {c.x - text.size().width / 2, c.y + capHeight / 2 - baseline},
              sRGB(colors.number));
}

} // namespace

ItemGeometry drawStep(const ItemDrawing& d) {
    const auto& step = d.payload<ItemStep>();
    RenderSession& session = d.session;
    const Badge badge = badgeOf(d.style, session.styleScale);
    const auto fit = session.geometry().fitBounds();

    Spot spot = besideItsText(d, badge, fit);
    keepInside(d, badge, fit, spot);
    moveOffOtherText(session, badge, fit, spot);
    reportCoveredText(d, badge, spot);
    const PixelPoint c = spot.center;
    session.geometry().coverCheck().placeMark(MarkShape::circle(c, badge.outer), "step");
    const std::optional<PixelPoint> target = leaderTarget(d, badge, c);

    const BadgeColors colors = colorsOf(d.style);
    const std::string digits = std::to_string(step.number);
    const platform::FontDescription font =
        itemFont(session, d.style.resolved, d.item, numberSize(badge.r, digits.size()));

    ItemGeometry geometry;
    geometry.points["at"] = c;
    if (target) geometry.points["target"] = *target;
    geometry.rects["box"] = badge.square(c, badge.r);
    platform::Rect bounds = outset(toRect(badge.square(c, badge.r)), badge.k / 2);
    if (target) bounds = joined(bounds, around(toPoint(*target), badge.dotRadius));
    geometry.bounds = reportedBounds(bounds);
    geometry.number = step.number;
    if (!d.paint) return geometry;

    PlacedItems::drawWithOpacity(session, d.style.resolved, bounds, [&] {
        paintBadge(session.ctx, step, badge, c, target, colors, font, digits);
    });
    return geometry;
}

} // namespace vorn
