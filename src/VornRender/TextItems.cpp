#include "VornRender/TextItems.hpp"

#include "Platform/Text/TextLayout.hpp"
#include "VornDocument/Markup/ItemStep.hpp"
#include "VornDocument/Markup/ItemText.hpp"
#include "VornRender/AutoPlacement.hpp"
#include "VornRender/DrawerSupport.hpp"
#include "VornRender/PlacedItems.hpp"
#include "VornRender/RenderSession.hpp"
#include "VornRender/ShapeGeometry.hpp"
#include "VornRender/StepPlacement.hpp"
#include "VornRender/TextBox.hpp"

#include <cmath>
#include <numbers>

namespace vorn {

using namespace render;

ItemGeometry drawText(const ItemDrawing& d) {
    const auto& text = d.payload<ItemText>();
    const ResolvedStyle& style = d.style.resolved;
    RenderSession& session = d.session;
    const PixelPoint at = PlacedItems::resolvedPoint(session, text.at);
    if (PlacedItems::isBlank(text.text)) RenderErrors::throwInvalidGeometry("text is empty");

    const platform::FontDescription font = itemFont(session, style, d.item);
    const std::optional<double> maxWidth =
        text.maxWidth && std::isfinite(*text.maxWidth) && *text.maxWidth > 0 ? text.maxWidth
                                                                             : std::nullopt;
    const TextBox layout(text.text, font, sRGB(style.color), style.align, maxWidth);
    const bool pill = style.background.has_value();
    const double padH = pill ? std::round(0.5 * style.size) : 0;
    const double padV = pill ? std::round(0.26 * style.size) : 0;
    platform::Rect box{at.x, at.y, layout.size.width + 2 * padH, layout.size.height + 2 * padV};

    // Only a text on a pill is kept inside the canvas; plain words stay where they were put.
    if (const auto fit = session.fitBounds(); pill && fit) {
        const platform::Rect turned = turnAbout(text.rotation, box.center()).apply(box);
        const AutoPlacement::Fit moved = AutoPlacement::fit(toPixelRect(turned), *fit);
        box = box.offsetBy(moved.offset.dx, moved.offset.dy);
        if (!moved.fits && d.paint)
            session.warnings.push_back(
                {std::string(RenderWarning::Code::itemClipped), d.item.id,
                 "the text is larger than the visible canvas, so part of it is cut off; "
                 "shorten it, set maxWidth or use a smaller size"});
    }
    const platform::AffineTransform turn = turnAbout(text.rotation, box.center());
    const platform::Rect turnedBounds = turn.apply(box);
    if (pill) {
        PlacedItems::placeBody(session, toPixelRect(turnedBounds));
        session.coverCheck().placeMark(MarkShape::rect(toPixelRect(turnedBounds)), "text");
    }

    ItemGeometry geometry;
    geometry.points["at"] = {box.x, box.y};
    geometry.rects["box"] = toPixelRect(box);
    geometry.bounds = reportedBounds(turnedBounds);
    if (!d.paint) return geometry;
    PlacedItems::drawWithOpacity(session, style, turnedBounds, [&] {
        auto& ctx = session.ctx;
        ctx.concatenate(turn);
        if (style.background) {
            const double radius =
                layout.lineCount < 2 ? box.height / 2 : std::min(0.45 * style.size, box.height / 2);
            ctx.setFillColor(sRGB(*style.background));
            ctx.fillPath(platform::Path::roundedRect(box, radius, radius),
                         platform::FillRule::winding);
        }
        layout.draw(ctx, {box.x + padH, box.y + padV});
    });
    return geometry;
}

namespace {

double numberSize(double radius, std::size_t characters) {
    if (characters <= 1) return radius * 1.15;
    if (characters == 2) return radius * 0.98;
    return radius * std::max(2.2 / double(characters), 0.5);
}

RGBAColor readableOn(const RGBAColor& fill) {
    const RGBAColor dark{28, 28, 30, 255};
    return RGBAColors::white.contrastRatio(fill) >= 0.6 * dark.contrastRatio(fill)
               ? RGBAColors::white
               : dark;
}

} // namespace

ItemGeometry drawStep(const ItemDrawing& d) {
    const auto& step = d.payload<ItemStep>();
    const ResolvedStyle& style = d.style.resolved;
    const double unit = d.style.unit;
    RenderSession& session = d.session;
    PixelPoint c = PlacedItems::resolvedPoint(session, step.at);

    const double r = std::round(0.75 * style.size);
    const double k = std::max(0.13 * r, 1.0);
    const double outer = r + k / 2;
    const double lineWidth = std::max(0.75 * style.strokeWidth, 1.5 * unit);
    const double dotRadius = 1.6 * lineWidth;
    const double targetGap = dotRadius + std::max(6 * session.styleScale, lineWidth / 2);
    const double clearRadius = outer + 2 * unit;
    const double besideDistance = outer + std::max(4 * unit, 0.25 * outer);
    const double searchRadius = 4 * outer;
    const auto fit = session.fitBounds();
    const auto square = [](PixelPoint center, double radius) {
        return PixelRect{center.x - radius, center.y - radius, 2 * radius, 2 * radius};
    };

    // Placement: a badge anchored to recognised text sits beside it, not on it.
    bool unplaced = true;
    std::vector<PixelRect> excluded;
    const auto anchor = step.at.anchoredTo();
    if (anchor && anchor->ocrQuery()) {
        if (const auto frame = session.anchorFrame(step.at)) {
            unplaced = false;
            if (anchorOffset(step.at)) {
                excluded.push_back(*frame);
            } else {
                const AnchorEdge edge =
                    step.at.edge(AnchorEdge::center).value_or(AnchorEdge::center);
                const auto candidates = besideCenters(*frame, edge, besideDistance);
                std::optional<PixelPoint> chosen;
                for (const PixelPoint& candidate : candidates) {
                    const bool inView = !fit || fit->outset(0.5).encloses(square(candidate, outer));
                    if (inView && session.coverCheck().isClear(
                                      MarkShape::circle(candidate, clearRadius), {}, {})) {
                        chosen = candidate;
                        break;
                    }
                }
                c = chosen.value_or(candidates.front());
            }
        }
    }
    if (fit) {
        const AutoPlacement::Fit moved = AutoPlacement::fit(square(c, outer), *fit);
        c = {c.x + moved.offset.dx, c.y + moved.offset.dy};
        if (!moved.fits && d.paint)
            session.warnings.push_back(
                {std::string(RenderWarning::Code::itemClipped), d.item.id,
                 "the step badge is larger than the visible canvas, so part of it is cut "
                 "off; use a smaller size"});
    }
    bool placed = true;
    if (!unplaced) {
        CoverCheck& check = session.coverCheck();
        if (!check.isClear(MarkShape::circle(c, clearRadius), excluded, {})) {
            const PixelPoint from = c;
            const auto offset = AutoPlacement::clearSpot(
                square(c, clearRadius), check.coverObstacles(excluded, {}), fit, searchRadius,
                [&](const AutoPlacement::Move& move) {
                    return check.isClear(
                        MarkShape::circle({from.x + move.dx, from.y + move.dy}, clearRadius),
                        excluded, {});
                });
            if (offset) c = {c.x + offset->dx, c.y + offset->dy};
            placed = offset.has_value();
        }
    }
    if (d.paint) {
        const auto labels = session.coverCheck().covered(MarkShape::circle(c, outer), excluded);
        if (!labels.empty()) {
            const std::string hint =
                unplaced || placed
                    ? "move 'at' so the badge sits beside the text it numbers, not on other text "
                      "(or anchor "
                      "it to the text: it is then placed beside it)"
                    : "there is no clear spot within " +
                          std::to_string(std::llround(searchRadius)) +
                          " px; give 'at' an offset or pixels where nothing is under the badge";
            session.warnings.push_back(
                {std::string(RenderWarning::Code::itemCoversText), d.item.id,
                 "the step badge covers " + CoverCheck::list(labels) + "; " + hint});
        }
    }
    session.coverCheck().placeMark(MarkShape::circle(c, outer), "step");

    std::optional<PixelPoint> target;
    if (step.target) {
        if (const auto pixel = step.target->pixelPoint()) {
            target = *pixel;
        } else {
            const auto toward = usableTarget(toRect(square(c, r)));
            target = session.resolvePoint(*step.target, AnchorEdge::center, toward, targetGap);
        }
        if (!std::isfinite(target->x) || !std::isfinite(target->y))
            RenderErrors::throwInvalidGeometry("point is not finite");
    }

    // Colours: an explicit fill keeps the item's colour for the number unless it cannot be read.
    RGBAColor fill, number;
    if (!d.style.explicitStyle.fill) {
        fill = d.style.explicitStyle.color ? *d.style.explicitStyle.color
                                           : style.fill.value_or(RGBAColors::red);
        number = readableOn(fill);
    } else {
        fill = *d.style.explicitStyle.fill;
        number = style.color;
    }
    if (fill.contrastRatio(number) < 1.6) number = readableOn(fill);

    const std::string digits = std::to_string(step.number);
    const platform::FontDescription font =
        itemFont(session, style, d.item, numberSize(r, digits.size()));

    ItemGeometry geometry;
    geometry.points["at"] = c;
    if (target) geometry.points["target"] = *target;
    geometry.rects["box"] = square(c, r);
    platform::Rect bounds = outset(toRect(square(c, r)), k / 2);
    if (target) bounds = joined(bounds, around(toPoint(*target), dotRadius));
    geometry.bounds = reportedBounds(bounds);
    geometry.number = step.number;
    if (!d.paint) return geometry;

    PlacedItems::drawWithOpacity(session, style, bounds, [&] {
        auto& ctx = session.ctx;
        RGBAColor opaque = fill;
        opaque.alpha = 255;
        if (target && distance(toPoint(*target), toPoint(c)) > r) {
            platform::Path leader;
            leader.moveTo(toPoint(c));
            leader.lineTo(toPoint(*target));
            ctx.setStrokeColor(sRGB(opaque));
            ctx.setLineWidth(lineWidth);
            ctx.setLineCap(platform::LineCap::round);
            ctx.setLineDash({});
            ctx.strokePath(leader);
            ctx.setFillColor(sRGB(opaque));
            ctx.fillPath(platform::Path::ellipse(around(toPoint(*target), dotRadius)));
        }
        ctx.setFillColor(sRGB(RGBAColors::white));
        ctx.fillPath(platform::Path::ellipse(around(toPoint(c), outer)));
        ctx.setFillColor(sRGB(fill));
        ctx.fillPath(platform::Path::ellipse(around(toPoint(c), r - k / 2)));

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
        text.draw(ctx, {c.x - text.size().width / 2, c.y + capHeight / 2 - baseline}, sRGB(number));
    });
    return geometry;
}

} // namespace vorn
