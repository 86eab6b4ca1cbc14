#include "VornRender/CalloutItems.hpp"

#include "VornDocument/Markup/ItemCallout.hpp"
#include "VornRender/ArrowGeometry.hpp"
#include "VornRender/AutoPlacement.hpp"
#include "VornRender/DrawerSupport.hpp"
#include "VornRender/LeaderLine.hpp"
#include "VornRender/PlacedItems.hpp"
#include "VornRender/RenderSession.hpp"
#include "VornRender/ShapeGeometry.hpp"
#include "VornRender/TailRouting.hpp"
#include "VornRender/TextBox.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn {

using namespace render;

namespace {

using TailShape = ItemCallout::TailShape;

PixelRect moved(const PixelRect& rect, double dx, double dy) {
    return {rect.x + dx, rect.y + dy, rect.width, rect.height};
}

bool holdsPoint(const PixelRect& r, PixelPoint p) {
    return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

bool overlapsBeyond(const PixelRect& a, const PixelRect& b, double amount) {
    const auto common = AutoPlacement::intersection(a, b);
    return common && common->width > amount && common->height > amount;
}

// Everything one callout's placement works with; the bubble moves, the rest is fixed.
struct Callout {
    Callout(RenderSession& s, const ItemCallout& i, double textSize, double styleUnit)
        : session(s), item(i), size(textSize), unit(styleUnit) {}

    RenderSession& session;
    const ItemCallout& item;
    double size, unit;
    double padH = 0, padV = 0, radius = 0, borderWidth = 0, clearance = 0, gap = 0, baseWidth = 0;
    double lineWidth = 0, tipWidth = 0, casingMargin = 0, searchRadius = 0, besideGap = 0;
    std::optional<PixelRect> target, targetZone;
    bool automaticTail = false;
    std::optional<PixelRect> fit;

    platform::AffineTransform turn(const platform::Rect& bubble) const {
        return turnAbout(item.rotation, bubble.center());
    }
    PixelRect turnedBounds(const PixelRect& r) const {
        return toPixelRect(turn(toRect(r)).apply(toRect(r)));
    }
    PixelRect zone(const PixelRect& bubble) const {
        return turnedBounds(bubble).outset(borderWidth);
    }
    PixelRect testZone(const PixelRect& bubble) const { return zone(bubble).outset(3 * unit); }
    std::vector<PixelRect> extra() const {
        return targetZone ? std::vector{*targetZone} : std::vector<PixelRect>{};
    }

    bool isClear(const PixelRect& bubble) const {
        return session.geometry().coverCheck().isClear(MarkShape::rect(testZone(bubble)), {},
                                                       extra());
    }

    bool usesLine(platform::Point localTip, const platform::Rect& bubble) const {
        if (item.tailShape == TailShape::wedge) return false;
        if (item.tailShape == TailShape::line) return true;
        const auto base = CalloutTail::base(bubble, radius, localTip, baseWidth);
        if (!base) return false;
        return distance(base->center, localTip) >
               std::max(150 * unit, 1.5 * std::min(bubble.width, bubble.height));
    }

    // The tail's outline for a tip, in output space; none without a base.
    std::optional<std::vector<PixelPoint>> outline(PixelPoint tip,
                                                   const PixelRect& bubbleRect) const {
        const platform::Rect bubble = toRect(bubbleRect);
        const platform::AffineTransform t = turn(bubble);
        platform::Point local = toPoint(tip);
        if (!t.isIdentity())
            local = t.inverted().value_or(platform::AffineTransform::identity()).apply(local);
        const auto base = CalloutTail::base(bubble, radius, local, baseWidth);
        if (!base) return std::nullopt;
        if (usesLine(local, bubble))
            return AutoPlacement::strokeOutline(toPixelPoint(t.apply(base->center)), tip,
                                                lineWidth / 2);
        const platform::Point a{base->center.x - base->along.x * base->width / 2,
                                base->center.y - base->along.y * base->width / 2};
        const platform::Point b{base->center.x + base->along.x * base->width / 2,
                                base->center.y + base->along.y * base->width / 2};
        return std::vector{toPixelPoint(t.apply(a)), toPixelPoint(t.apply(local)),
                           toPixelPoint(t.apply(b))};
    }

    std::vector<PixelRect> tailObstacles(const PixelRect& bubble) const {
        std::vector<PixelRect> all = session.geometry().textObstacles();
        all.insert(all.end(), session.geometry().placedBodies().begin(),
                   session.geometry().placedBodies().end());
        const PixelRect z = zone(bubble);
        const PixelRect area = toPixelRect(joined(toRect(z), toRect(target->outset(1 + gap))));
        std::vector<PixelRect> obstacles = AutoPlacement::obstacles(all, area, {*target, z});
        if (!obstacles.empty() && target->width > 0.5 && target->height > 0.5)
            obstacles.push_back(*target);
        return obstacles;
    }

    bool tailClearAt(PixelPoint tip, const PixelRect& bubble,
                     const std::vector<PixelRect>& obstacles) const {
        if (obstacles.empty()) return true;
        const auto shape = outline(tip, bubble);
        if (!shape) return false;
        return std::none_of(obstacles.begin(), obstacles.end(), [&](const PixelRect& obstacle) {
            return AutoPlacement::convexPolygon(*shape, obstacle, 0.5);
        });
    }

    PixelPoint primaryTip(const PixelRect& bubble) const {
        PixelPoint tip = AnchorEdge::autoPoint(*target, zone(bubble), gap);
        if (const auto offset = anchorOffset(item.tail))
            tip = {tip.x + offset->x, tip.y + offset->y};
        return tip;
    }

    bool usableTargetRect() const {
        return target && !AutoPlacement::isNull(*target) && isFinite(*target);
    }

    // Whether the tail at the primary tip (no other sides tried) is clear.
    bool primaryClear(const PixelRect& bubble) const {
        if (!usableTargetRect()) return true;
        return tailClearAt(primaryTip(bubble), bubble, tailObstacles(bubble));
    }

    bool tailClear(const PixelRect& bubble) const {
        if (!automaticTail || !target) return true;
        if (!usableTargetRect()) return true;
        const auto obstacles = tailObstacles(bubble);
        if (obstacles.empty() || tailClearAt(primaryTip(bubble), bubble, obstacles)) return true;
        const auto offset = anchorOffset(item.tail);
        for (PixelPoint c : AutoPlacement::edgeCandidates(*target, gap)) {
            if (offset) c = {c.x + offset->x, c.y + offset->y};
            if (!std::isfinite(c.x) || !std::isfinite(c.y)) continue;
            if (fit && !holdsPoint(fit->outset(0.5), c)) continue;
            if (tailClearAt(c, bubble, obstacles)) return true;
        }
        return false;
    }

    std::optional<AutoPlacement::Move> nudge(const PixelRect& bubble) const {
        CoverCheck& check = session.geometry().coverCheck();
        const PixelRect from = testZone(bubble);
        return AutoPlacement::clearSpot(
            from, check.coverObstacles({}, extra()), fit, searchRadius,
            [&](const AutoPlacement::Move& m) {
                return check.isClear(MarkShape::rect(moved(from, m.dx, m.dy)), {}, extra());
            });
    }
};

// The wedge wound the way the bubble's outline is (clockwise on screen), so that the non-zero
// fill unites the two instead of cutting their overlap out.
platform::Path woundLikeBubble(const platform::Path& wedge) {
    std::vector<platform::Point> corners;
    for (const platform::PathElement& e : wedge.elements())
        if (e.kind != platform::PathElement::Kind::closeSubpath) corners.push_back(e.points[0]);
    double area = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const platform::Point& p = corners[i];
        const platform::Point& q = corners[(i + 1) % corners.size()];
        area += p.x * q.y - q.x * p.y;
    }
    if (area >= 0) return wedge;
    platform::Path reversed;
    for (auto it = corners.rbegin(); it != corners.rend(); ++it)
        it == corners.rbegin() ? reversed.moveTo(*it) : reversed.lineTo(*it);
    reversed.closeSubpath();
    return reversed;
}

bool inView(const Callout& c, const PixelRect& bubble) {
    return !c.fit || c.fit->outset(0.5).encloses(c.zone(bubble));
}

// The bubble's measurements and what it points at, from the words and the style.
Callout calloutOf(const ItemDrawing& d, const TextBox& words, PixelPoint at, PixelRect& bubble) {
    const auto& item = d.payload<ItemCallout>();
    RenderSession& session = d.session;
    const double size = d.style.resolved.size;
    Callout c(session, item, size, d.style.unit);
    c.padH = std::round(0.7 * size);
    c.padV = std::round(0.5 * size);
    bubble = {at.x, at.y, words.size.width + 2 * c.padH, words.size.height + 2 * c.padV};
    c.radius = std::min(bubble.height / 2, 0.6 * size);
    c.borderWidth = std::min(std::max(0.12 * size, 1.0), d.style.resolved.strokeWidth);
    c.clearance = std::max(c.borderWidth / 2, 6 * session.styleScale);
    c.gap = c.borderWidth + c.clearance;
    c.baseWidth = 1.1 * size;
    c.lineWidth = std::max(c.borderWidth, 1.5 * c.unit);
    c.tipWidth = std::max(1.25 * c.borderWidth, 2.0);
    c.casingMargin = std::max(c.unit, 1.25);
    c.searchRadius = std::max(120 * c.unit, std::max(bubble.width, bubble.height));
    c.besideGap = std::round(0.9 * size) + 2 * c.borderWidth + c.clearance;
    c.fit = session.geometry().fitBounds();
    if (!(item.tail == item.at)) c.target = session.geometry().anchorFrame(item.tail);
    if (c.target) c.targetZone = c.target->outset(c.clearance);
    c.automaticTail = item.tail.anchoredTo().has_value() && item.tail.isAuto(AnchorEdge::automatic);
    return c;
}

// The frame of what `at` is anchored to on screen (recognised text or an element), if any.
std::optional<PixelRect> atFrameOf(RenderSession& session, const ItemCallout& item) {
    if (const auto anchor = item.at.anchoredTo();
        anchor && (anchor->ocrQuery() || anchor->axQuery()))
        return session.geometry().anchorFrame(item.at);
    return std::nullopt;
}

// Beside the anchor of `at`, on a side whose bubble and tail are clear: clear sides in order,
// then nudged sides nearest first; the first with a clear tail wins.
PixelRect besideAnchor(const Callout& c, const PixelRect& bubble, const PixelRect& f) {
    const double w = bubble.width, h = bubble.height;
    std::vector<PixelRect> candidates{
        {f.maxX() + c.besideGap, f.minY() + f.height / 2 - h / 2, w, h},
        {f.minX() + f.width / 2 - w / 2, f.maxY() + c.besideGap, w, h},
        {f.minX() - c.besideGap - w, f.minY() + f.height / 2 - h / 2, w, h},
        {f.minX() + f.width / 2 - w / 2, f.minY() - c.besideGap - h, w, h},
    };
    if (const auto offset = anchorOffset(c.item.at))
        for (PixelRect& candidate : candidates) candidate = moved(candidate, offset->x, offset->y);
    std::vector<PixelRect> ordered, nudged;
    std::optional<PixelRect> firstInView;
    for (const PixelRect& candidate : candidates) {
        if (!inView(c, candidate)) continue;
        if (!firstInView) firstInView = candidate;
        if (c.isClear(candidate)) ordered.push_back(candidate);
    }
    for (const PixelRect& candidate : candidates)
        if (const auto offset = c.nudge(candidate))
            nudged.push_back(moved(candidate, offset->dx, offset->dy));
    const PixelPoint centre{f.minX() + f.width / 2, f.minY() + f.height / 2};
    std::stable_sort(nudged.begin(), nudged.end(), [&](const PixelRect& a, const PixelRect& b) {
        return TailRouting::distance(centre, a) < TailRouting::distance(centre, b);
    });
    ordered.insert(ordered.end(), nudged.begin(), nudged.end());
    const auto clearTail =
        std::find_if(ordered.begin(), ordered.end(),
                     [&](const PixelRect& candidate) { return c.tailClear(candidate); });
    if (clearTail != ordered.end()) return *clearTail;
    if (!ordered.empty()) return ordered.front();
    return firstInView.value_or(candidates.front());
}

// What placement had to give up, for the warnings.
struct Compromises {
    bool movedOffTarget = false;
    double movedDistance = 0;
    bool fits = true;
    bool fitMoved = false;
    bool placed = true; // a clear spot was found when one was looked for
};

// Off the target the tail points at: the shortest move that clears it, preferring one that
// also keeps the tail clear.
void moveOffTarget(const Callout& c, PixelRect& bubble, Compromises& compromises) {
    if (!c.target || !overlapsBeyond(c.zone(bubble), *c.targetZone, 0.01)) return;
    const double m = std::max(std::round(0.9 * c.size) + c.gap, c.clearance);
    const PixelRect e = c.target->outset(m);
    const PixelRect z = c.zone(bubble);
    std::vector<AutoPlacement::Move> moves{{0, e.minY() - z.maxY()},
                                           {0, e.maxY() - z.minY()},
                                           {e.minX() - z.maxX(), 0},
                                           {e.maxX() - z.minX(), 0}};
    std::stable_sort(moves.begin(), moves.end(), [](const auto& a, const auto& b) {
        return std::abs(a.dx) + std::abs(a.dy) < std::abs(b.dx) + std::abs(b.dy);
    });
    const double inf = std::numeric_limits<double>::infinity();
    const PixelRect room = c.fit ? c.fit->outset(0.01) : PixelRect{-inf, -inf, inf, inf};
    const auto qualifies = [&](const AutoPlacement::Move& mv) {
        const PixelRect movedZone = moved(z, mv.dx, mv.dy);
        return c.fit ? room.encloses(movedZone) : isFinite(movedZone);
    };
    std::optional<AutoPlacement::Move> chosen;
    if (c.automaticTail)
        for (const auto& mv : moves)
            if (qualifies(mv) && c.primaryClear(moved(bubble, mv.dx, mv.dy))) {
                chosen = mv;
                break;
            }
    if (!chosen)
        for (const auto& mv : moves)
            if (qualifies(mv)) {
                chosen = mv;
                break;
            }
    const AutoPlacement::Move mv = chosen.value_or(moves.front());
    bubble = moved(bubble, mv.dx, mv.dy);
    compromises.movedOffTarget = true;
    compromises.movedDistance = std::hypot(mv.dx, mv.dy);
}

void keepInside(const Callout& c, PixelRect& bubble, Compromises& compromises) {
    if (!c.fit) return;
    const AutoPlacement::Fit f = AutoPlacement::fit(c.zone(bubble), *c.fit);
    bubble = moved(bubble, f.offset.dx, f.offset.dy);
    compromises.fits = f.fits;
    compromises.fitMoved = f.offset.dx != 0 || f.offset.dy != 0;
}

// Off other text, for a bubble anchored to something on screen.
void moveOffOtherText(const Callout& c, bool anchoredOnScreen, PixelRect& bubble,
                      Compromises& compromises) {
    if (!anchoredOnScreen || c.isClear(bubble)) return;
    if (const auto offset = c.nudge(bubble))
        bubble = moved(bubble, offset->dx, offset->dy);
    else
        compromises.placed = false;
}

// Every compromise is said.
void reportCompromises(const ItemDrawing& d, const Callout& c, const PixelRect& zone,
                       bool anchoredOnScreen, const Compromises& compromises) {
    RenderSession& session = d.session;
    const std::string& id = d.item.id;
    const std::string moveCode(RenderWarning::Code::itemMoved);
    if (c.target && overlapsBeyond(zone, *c.targetZone, 0.01)) {
        if (compromises.fitMoved || compromises.movedOffTarget)
            session.warn(moveCode, id,
                         "the bubble covers the target its tail points at and there is no room "
                         "beside it "
                         "inside the canvas; give 'at' a spot beside the target");
    } else if (compromises.movedOffTarget) {
        session.warn(moveCode, id,
                     "the bubble covered the target its tail points at, so it was moved " +
                         std::to_string(std::llround(compromises.movedDistance)) +
                         " px clear of it; give 'at' a spot beside the target");
    }
    if (!compromises.fits)
        session.warn(std::string(RenderWarning::Code::itemClipped), id,
                     "the bubble is larger than the visible canvas, so part of it is cut off; "
                     "shorten the "
                     "text, set maxWidth or use a smaller size");
    const auto labels = session.geometry().coverCheck().covered(
        MarkShape::rect(zone), c.target ? std::vector{*c.target} : std::vector<PixelRect>{});
    if (labels.empty()) return;
    std::string hint;
    if (anchoredOnScreen && !compromises.placed)
        hint = "there is no clear spot within " + std::to_string(std::llround(c.searchRadius)) +
               " px inside the canvas; give 'at' pixels where nothing is under the bubble, "
               "or shorten "
               "the text";
    else if (c.target && c.item.tail.anchoredTo())
        hint = "give 'at' a spot where nothing is under the bubble ('at' is its top-left "
               "corner), or use "
               "\"at\": \"auto\" to have it placed beside its target";
    else
        hint = "give 'at' a spot where nothing is under the bubble ('at' is its top-left "
               "corner)";
    session.warn(std::string(RenderWarning::Code::itemCoversText), id,
                 "the bubble covers " + CoverCheck::list(labels) + "; " + hint);
}

// The tail's tip, routed around what lies between the bubble and the target.
PixelPoint routedTip(const ItemDrawing& d, const Callout& c, const PixelRect& bubble,
                     const PixelRect& zone) {
    const auto& item = d.payload<ItemCallout>();
    PixelPoint tip;
    if (const auto pixel = item.tail.pixelPoint()) {
        tip = *pixel;
    } else {
        const auto toward =
            isFinite(zone) && !AutoPlacement::isNull(zone) ? std::optional(zone) : std::nullopt;
        tip = d.session.geometry().resolvePoint(item.tail, AnchorEdge::automatic, toward, c.gap);
    }
    if (!std::isfinite(tip.x) || !std::isfinite(tip.y))
        RenderErrors::throwInvalidGeometry("point is not finite");
    if (!c.automaticTail || !c.target) return tip;
    const auto route = TailRouting::routedAutoTip(
        d.session, tip, *c.target, c.gap, anchorOffset(item.tail), {zone}, zone,
        [&](PixelPoint p) { return TailRouting::distance(p, zone); },
        [&](PixelPoint p) { return c.outline(p, bubble); });
    if (route.crosses && d.paint)
        d.session.warn(std::string(RenderWarning::Code::itemOverlapsText), d.item.id,
                       "the tail crosses other text or a bubble on its way to the target, and no "
                       "side of the "
                       "target has a clear path; give 'at' a spot with nothing between the "
                       "bubble and the target");
    return route.point;
}

// The outline to fill: the bubble with its wedge, or the bubble alone and a leader line.
struct CalloutShape {
    platform::AffineTransform turn;
    platform::Path outline;
    std::optional<ArrowGeometry> leader;
    std::optional<platform::Point> leaderStart;
};

CalloutShape shapeOf(const Callout& c, const PixelRect& bubble, PixelPoint tip, PixelPoint at) {
    const platform::Rect box = toRect(bubble);
    CalloutShape shape{c.turn(box), platform::Path::roundedRect(box, c.radius, c.radius), {}, {}};
    const platform::AffineTransform& turn = shape.turn;
    const platform::Point localTip =
        turn.isIdentity() ? toPoint(tip) : turn.inverted().value_or(turn).apply(toPoint(tip));
    const bool tailDrawn =
        !(c.item.tail == c.item.at) && distance(toPoint(tip), toPoint(at)) >= 0.5;
    if (tailDrawn && c.usesLine(localTip, box)) {
        if (const auto base = CalloutTail::base(box, c.radius, localTip, c.baseWidth)) {
            shape.leaderStart = turn.apply(base->center);
            shape.leader.emplace(*shape.leaderStart, toPoint(tip), std::nullopt,
                                 ItemArrowHead::none, ItemArrowHead::filled, c.lineWidth);
        }
    } else if (tailDrawn) {
        if (const auto wedge = CalloutTail::path(box, c.radius, localTip, c.baseWidth, c.tipWidth))
            shape.outline.addPath(woundLikeBubble(*wedge));
    }
    shape.outline = applying(shape.outline, turn);
    return shape;
}

struct CalloutColors {
    RGBAColor fill;
    RGBAColor line;
};

// A bubble is white unless its border could not be told from white; then it takes the
// background (or a dark grey) unless its fill was set explicitly.
CalloutColors colorsOf(const ItemStyle& style) {
    RGBAColor fill = style.resolved.fill.value_or(RGBAColors::white);
    RGBAColor border = style.resolved.color;
    border.alpha = 255;
    if (!style.explicitStyle.fill && RGBAColors::white.contrastRatio(border) < 2)
        fill = style.resolved.background.value_or(RGBAColor{28, 28, 30, 255});
    return {fill, LeaderLine::color(fill, style.resolved.color)};
}

// Line under the bubble (on its casing when the backdrop asks for one), border, fill, words.
void paintCallout(platform::GraphicsContext& ctx, const Callout& c, const ResolvedStyle& style,
                  const CalloutShape& shape, const CalloutColors& colors,
                  const std::optional<RGBAColor>& casing, const TextBox& words,
                  const PixelRect& bubble) {
    if (shape.leader) {
        ctx.saveState();
        ctx.setLineDash({});
        ctx.setLineCap(platform::LineCap::round);
        ctx.setLineJoin(platform::LineJoin::round);
        const auto strokeLine = [&](const RGBAColor& color, double shaftWidth, double headWidth) {
            ctx.setStrokeColor(sRGB(color));
            ctx.setFillColor(sRGB(color));
            ctx.setLineWidth(shaftWidth);
            ctx.strokePath(shape.leader->shaft);
            ctx.fillPath(shape.leader->fill, platform::FillRule::winding);
            ctx.setLineWidth(headWidth);
            ctx.strokePath(shape.leader->fill);
        };
        if (casing)
            strokeLine(*casing, c.lineWidth + 2 * c.casingMargin,
                       2 * c.casingMargin + 0.3 * c.lineWidth);
        strokeLine(colors.line, c.lineWidth, 0.3 * c.lineWidth);
        ctx.restoreState();
    }
    if (c.borderWidth > 0) {
        ctx.saveState();
        ctx.setStrokeColor(sRGB(style.color));
        ctx.setLineWidth(2 * c.borderWidth);
        ctx.setLineJoin(platform::LineJoin::round);
        ctx.setLineDash({});
        ctx.strokePath(shape.outline);
        ctx.restoreState();
    }
    ctx.setFillColor(sRGB(colors.fill));
    ctx.fillPath(shape.outline, platform::FillRule::winding);
    ctx.saveState();
    ctx.concatenate(shape.turn);
    words.draw(ctx, {bubble.x + c.padH, bubble.y + c.padV});
    ctx.restoreState();
}

} // namespace

ItemGeometry drawCallout(const ItemDrawing& d) {
    const auto& item = d.payload<ItemCallout>();
    const ResolvedStyle& style = d.style.resolved;
    RenderSession& session = d.session;

    const PixelPoint at = PlacedItems::resolvedPoint(session, item.at);
    if (PlacedItems::isBlank(item.text))
        RenderErrors::throwInvalidGeometry("callout text is empty");
    const platform::FontDescription font = itemFont(session, style, d.item, style.size);
    const std::optional<double> maxWidth =
        item.maxWidth && std::isfinite(*item.maxWidth) && *item.maxWidth > 0 ? item.maxWidth
                                                                             : std::nullopt;
    const TextBox words(item.text, font, sRGB(style.color), style.align, maxWidth);
    PixelRect bubble;
    const Callout c = calloutOf(d, words, at, bubble);
    const std::optional<PixelRect> atFrame = atFrameOf(session, item);

    // Placement, each step keeping what the ones before it achieved where it can.
    Compromises compromises;
    if (atFrame && item.at.isAuto(AnchorEdge::center)) bubble = besideAnchor(c, bubble, *atFrame);
    moveOffTarget(c, bubble, compromises);
    keepInside(c, bubble, compromises);
    moveOffOtherText(c, atFrame.has_value(), bubble, compromises);
    const PixelRect zone = c.zone(bubble);
    if (d.paint) reportCompromises(d, c, zone, atFrame.has_value(), compromises);
    const PixelPoint tip = routedTip(d, c, bubble, zone);
    // Later items avoid this bubble.
    session.geometry().placeBody(zone);
    session.geometry().coverCheck().placeMark(MarkShape::rect(zone), "callout");

    const CalloutShape shape = shapeOf(c, bubble, tip, at);
    const CalloutColors colors = colorsOf(d.style);
    ItemGeometry geometry;
    geometry.points["at"] = {bubble.x, bubble.y};
    geometry.points["tail"] = tip;
    geometry.rects["box"] = bubble;
    platform::Rect bounds = outset(shape.outline.boundingBox(), c.borderWidth);
    if (shape.leader) bounds = joined(bounds, outset(shape.leader->bounds, c.casingMargin));
    geometry.bounds = reportedBounds(bounds);
    if (!d.paint) return geometry;

    std::optional<RGBAColor> casing;
    if (shape.leader) {
        const auto samples = LeaderLine::samplePoints(*shape.leaderStart, toPoint(tip),
                                                      c.casingMargin + c.lineWidth / 2,
                                                      std::max(2 * c.unit, 2.0), zone);
        casing = LeaderLine::casing(colors.line, LeaderLine::backdropColors(session, samples));
    }
    session.withItemLayer(style, bounds, platform::BlendMode::normal, [&] {
        paintCallout(session.ctx, c, style, shape, colors, casing, words, bubble);
    });
    return geometry;
}

} // namespace vorn
