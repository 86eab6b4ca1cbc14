#include "VornRender/CoverCheck.hpp"

#include "VornCore/Text/UnicodeText.hpp"
#include "VornRender/AutoPlacement.hpp"

#include <fmt/format.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>

#include <cmath>
#include <memory>

namespace vorn {

namespace {

constexpr double tolerance = 2;

bool hasArea(const PixelRect& rect) {
    return !AutoPlacement::isNull(rect) && rect.width > 0 && rect.height > 0;
}

double distance(PixelPoint c, const PixelRect& r) {
    const double dx = std::max({r.minX() - c.x, c.x - r.maxX(), 0.0});
    const double dy = std::max({r.minY() - c.y, c.y - r.maxY(), 0.0});
    return std::hypot(dx, dy);
}

bool circleCovers(const MarkShape::Circle& circle, const PixelRect& r) {
    if (!hasArea(r)) return false;
    return distance(circle.center, r) < circle.radius - tolerance && r.width > tolerance &&
           r.height > tolerance;
}

bool shapeCoversRect(const MarkShape& shape, const PixelRect& r) {
    if (!hasArea(r)) return false;
    if (const auto* circle = std::get_if<MarkShape::Circle>(&shape.shape))
        return circleCovers(*circle, r);
    const auto common = AutoPlacement::intersection(std::get<PixelRect>(shape.shape), r);
    return common && common->width > tolerance && common->height > tolerance;
}

bool shapeCoversMark(const MarkShape& shape, const MarkShape& mark) {
    const auto* markCircle = std::get_if<MarkShape::Circle>(&mark.shape);
    const auto* shapeCircle = std::get_if<MarkShape::Circle>(&shape.shape);
    if (markCircle && shapeCircle)
        return std::hypot(markCircle->center.x - shapeCircle->center.x,
                          markCircle->center.y - shapeCircle->center.y) <
               markCircle->radius + shapeCircle->radius - tolerance;
    if (markCircle) return circleCovers(*markCircle, std::get<PixelRect>(shape.shape));
    return shapeCoversRect(shape, std::get<PixelRect>(mark.shape));
}

std::vector<PixelRect> visiblePieces(const TextLine& line,
                                     const std::vector<PixelRect>& excludingText) {
    std::vector<PixelRect> pieces{line.frame};
    for (const PixelRect& excluded : excludingText) {
        if (AutoPlacement::isNull(excluded)) continue;
        const PixelRect hole = AutoPlacement::standardized(excluded);
        std::vector<PixelRect> next;
        for (const PixelRect& piece : pieces)
            for (const PixelRect& part : AutoPlacement::subtracting(hole, piece))
                next.push_back(part);
        pieces = std::move(next);
    }
    return pieces;
}

long long roundedEdge(double value) { return std::isfinite(value) ? std::llround(value) : 0; }

std::string trimmed(const std::string& text) {
    const char* space = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// At most 28 characters as a person counts them; longer labels keep 27 and an ellipsis.
std::string shortened(const std::string& label) {
    const icu::UnicodeString text = unicodeFromUTF8(label);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return label;
    characters->setText(text);
    int count = 0;
    int cutAt = 0;
    for (int end = characters->next(); end != icu::BreakIterator::DONE; end = characters->next()) {
        ++count;
        if (count == 27) cutAt = end;
        if (count > 28) return utf8FromUnicode(text.tempSubString(0, cutAt)) + "\u2026";
    }
    return label;
}

} // namespace

PixelRect MarkShape::boundingRect() const {
    if (const auto* circle = std::get_if<Circle>(&shape))
        return {circle->center.x - circle->radius, circle->center.y - circle->radius,
                2 * circle->radius, 2 * circle->radius};
    return std::get<PixelRect>(shape);
}

CoverCheck::CoverCheck(std::vector<TextLine> textLines, std::vector<PixelRect> redactedAreas)
    : m_textLines(std::move(textLines)), m_redactedAreas(std::move(redactedAreas)) {}

void CoverCheck::placeMark(const MarkShape& shape, const std::string& kind) {
    if (!currentItemIsObstacle || !currentItemID) return;
    const PixelRect bounds = shape.boundingRect();
    if (AutoPlacement::isNull(bounds) || !std::isfinite(bounds.width) ||
        !std::isfinite(bounds.height))
        return;
    m_placedMarks.push_back({*currentItemID, kind, shape});
}

bool CoverCheck::isClear(const MarkShape& shape, const std::vector<PixelRect>& excludingText,
                         const std::vector<PixelRect>& extra) const {
    for (const PixelRect& rect : extra)
        if (shapeCoversRect(shape, rect)) return false;
    for (const TextLine& line : m_textLines)
        for (const PixelRect& piece : visiblePieces(line, excludingText))
            if (shapeCoversRect(shape, piece)) return false;
    for (const PlacedMark& mark : m_placedMarks)
        if (shapeCoversMark(shape, mark.shape)) return false;
    return true;
}

std::vector<std::string> CoverCheck::covered(const MarkShape& shape,
                                             const std::vector<PixelRect>& excludingText) const {
    std::vector<std::string> result;
    for (const TextLine& line : m_textLines) {
        for (const PixelRect& piece : visiblePieces(line, excludingText)) {
            if (shapeCoversRect(shape, piece)) {
                result.push_back(describe(line));
                break;
            }
        }
    }
    for (const PlacedMark& mark : m_placedMarks) {
        if (!shapeCoversMark(shape, mark.shape)) continue;
        const char* prefix = mark.kind == "callout" ? "the bubble of '"
                             : mark.kind == "step"  ? "the step badge '"
                                                    : "the text pill '";
        result.push_back(prefix + mark.itemID + "'");
    }
    return result;
}

std::vector<PixelRect> CoverCheck::coverObstacles(const std::vector<PixelRect>& excludingText,
                                                  const std::vector<PixelRect>& extra) const {
    std::vector<PixelRect> result;
    for (const TextLine& line : m_textLines)
        for (const PixelRect& piece : visiblePieces(line, excludingText))
            if (!AutoPlacement::isNull(piece) && piece.width > 0.5 && piece.height > 0.5)
                result.push_back(piece);
    for (const PlacedMark& mark : m_placedMarks) result.push_back(mark.shape.boundingRect());
    for (const PixelRect& rect : extra)
        if (!AutoPlacement::isNull(rect)) result.push_back(rect);
    return result;
}

std::string CoverCheck::describe(const TextLine& line) const {
    const PixelRect& f = line.frame;
    const std::string position = fmt::format("[{}, {}, {}, {}]", roundedEdge(f.x), roundedEdge(f.y),
                                             roundedEdge(f.width), roundedEdge(f.height));
    for (const PixelRect& redacted : m_redactedAreas) {
        const auto common = AutoPlacement::intersection(f, redacted);
        if (common && common->width > 0 && common->height > 0)
            return "redacted text at " + position;
    }
    if (line.label) {
        const std::string label = trimmed(*line.label);
        if (!label.empty()) return "\"" + shortened(label) + "\" at " + position;
    }
    return "text at " + position;
}

std::string CoverCheck::list(const std::vector<std::string>& items) {
    switch (items.size()) {
    case 0:
        return {};
    case 1:
        return items[0];
    case 2:
        return items[0] + " and " + items[1];
    default:
        return fmt::format("{}, {} and {} more", items[0], items[1], items.size() - 2);
    }
}

} // namespace vorn
