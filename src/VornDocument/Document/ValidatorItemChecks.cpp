// The checks of an item's style and of each item kind, run by Document::validate once per item.
#include "VornDocument/Document/Validator.hpp"

#include "VornCore/Text/UnicodeText.hpp"
#include "VornDocument/Markup/ItemKind.hpp"
#include "VornDocument/Markup/Position.hpp"
#include "VornDocument/Markup/Region.hpp"
#include "VornDocument/Markup/Style.hpp"
#include "VornDocument/Markup/StyleLibrary.hpp"
#include "VornDocument/Markup/VornAnchor.hpp"

#include <fmt/format.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/regex.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vorn {

namespace {

using Code = ValidationProblem::Code;

bool isFinite(PixelPoint point) { return std::isfinite(point.x) && std::isfinite(point.y); }

bool isFinite(const PixelRect& rect) {
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height);
}

bool isWithin(double value, double low, double high) { return value >= low && value <= high; }

bool compilesAsRegex(const std::string& pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    const std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(unicodeFromUTF8(pattern), 0, parseError, status));
    return U_SUCCESS(status) && compiled != nullptr;
}

// User-perceived characters: extended grapheme clusters of the text as written.
std::int64_t graphemeCount(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const icu::UnicodeString unicode = unicodeFromUTF8(text);
    if (U_FAILURE(status) || breaks == nullptr) return unicode.countChar32();
    breaks->setText(unicode);
    std::int64_t count = 0;
    breaks->first();
    while (breaks->next() != icu::BreakIterator::DONE) ++count;
    return count;
}

} // namespace

void Validator::checkStyle(const Style& style, const std::string& path) {
    if (style.preset && !styles.preset(*style.preset)) {
        const auto names = styles.names();
        std::string list;
        for (const auto& name : names) list += (list.empty() ? "" : ", ") + name;
        error(Code::unknownPreset, path + ".preset",
              "unknown style preset '" + *style.preset + "'; known presets: " + list);
    }
    if (style.opacity && !isWithin(*style.opacity, 0, 1))
        error(Code::invalidValue, path + ".opacity", "opacity must be between 0 and 1");
    if (style.stroke) {
        if (style.stroke->width && *style.stroke->width < 0)
            error(Code::invalidValue, path + ".stroke.width", "stroke width must not be negative");
        if (const auto& dash = style.stroke->dash; dash && !dash->empty()) {
            const bool negative =
                std::any_of(dash->begin(), dash->end(), [](double length) { return length < 0; });
            const bool allZero =
                std::all_of(dash->begin(), dash->end(), [](double length) { return length == 0; });
            if (negative || allZero)
                error(Code::invalidValue, path + ".stroke.dash",
                      "dash lengths must be non-negative and not all zero");
        }
    }
    if (style.size && !(*style.size > 0))
        error(Code::invalidValue, path + ".size", "font size must be positive");
    if (style.font && isBlank(*style.font, false))
        error(Code::invalidValue, path + ".font", "font name must not be empty");
    if (style.shadow && style.shadow->radius < 0)
        error(Code::invalidValue, path + ".shadow.radius", "shadow radius must not be negative");
}

void Validator::checkPosition(const Position& position, const std::string& path) {
    if (const auto anchor = position.anchoredTo()) {
        checkAnchor(*anchor, path + ".anchor");
        return;
    }
    const PixelPoint point = *position.pixelPoint();
    if (!isFinite(point)) {
        error(Code::invalidGeometry, path, "coordinates must be finite numbers");
        return;
    }
    if (!(isWithin(point.x, 0, bounds.width) && isWithin(point.y, 0, bounds.height)))
        warning(Code::outOfBounds, path,
                fmt::format("point [{}, {}] is outside the {} image", fmtN(point.x), fmtN(point.y),
                            imageSizeText()));
}

void Validator::checkRegion(const Region& region, const std::string& path) {
    if (const auto anchor = region.anchoredTo()) {
        checkAnchor(*anchor, path + ".anchor");
        return;
    }
    const PixelRect rect = *region.pixelRect();
    if (!isFinite(rect)) {
        error(Code::invalidGeometry, path, "coordinates must be finite numbers");
        return;
    }
    if (rect.width <= 0 || rect.height <= 0) {
        error(Code::invalidGeometry, path,
              "rect " + fmt(rect) + " must have a positive width and height");
        return;
    }
    // Touching edges do not overlap.
    const bool overlaps = rect.x < bounds.width && 0 < rect.x + rect.width &&
                          rect.y < bounds.height && 0 < rect.y + rect.height;
    if (!overlaps) {
        error(Code::outOfBounds, path,
              "rect " + fmt(rect) + " is entirely outside the " + imageSizeText() + " image");
        return;
    }
    const bool contained = rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= bounds.width &&
                           rect.y + rect.height <= bounds.height;
    if (!contained)
        warning(Code::outOfBounds, path,
                "rect " + fmt(rect) + " extends past the " + imageSizeText() + " image");
}

void Validator::checkAnchor(const VornAnchor& anchor, const std::string& path) {
    if (const auto* query = anchor.ocrQuery()) {
        if (isBlank(query->text, true))
            error(Code::invalidAnchor, path + ".ocr", "OCR anchor text must not be empty");
        else if (query->match == VornAnchor::TextMatch::regex && !compilesAsRegex(query->text))
            error(Code::invalidAnchor, path + ".ocr",
                  "'" + query->text + "' is not a valid regular expression");
        if (query->occurrence < 0)
            error(Code::invalidAnchor, path + ".occurrence", "occurrence must be 0 or more");
    } else if (const auto* ax = anchor.axQuery()) {
        if (ax->isEmpty())
            error(Code::invalidAnchor, path + ".ax",
                  "an ax anchor needs at least one of role, title, identifier, value");
        if (ax->occurrence && *ax->occurrence < 0)
            error(Code::invalidAnchor, path + ".occurrence", "occurrence must be 0 or more");
    } else if (const auto* point = anchor.screenPoint()) {
        if (!std::isfinite(point->x) || !std::isfinite(point->y))
            error(Code::invalidAnchor, path + ".point", "coordinates must be finite numbers");
    }
}

void Validator::checkPoints(const std::vector<PixelPoint>& points, const std::string& path) {
    if (points.size() < 2) {
        error(Code::invalidGeometry, path,
              fmt::format("a path needs at least 2 points, got {}", points.size()));
        if (points.empty()) return;
    }
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (!isFinite(points[k])) {
            error(Code::invalidGeometry, fmt::format("{}[{}]", path, k),
                  "coordinates must be finite numbers");
            return;
        }
    }
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (!(isWithin(points[k].x, 0, bounds.width) && isWithin(points[k].y, 0, bounds.height))) {
            warning(Code::outOfBounds, fmt::format("{}[{}]", path, k),
                    "path leaves the " + imageSizeText() + " image");
            return;
        }
    }
}

void Validator::checkText(const std::string& text, const std::string& path) {
    if (isBlank(text, true)) error(Code::emptyText, path, "text must not be empty");
}

void Validator::checkMaxWidth(const std::optional<double>& maxWidth, const std::string& path) {
    if (maxWidth && !(*maxWidth > 0)) error(Code::invalidValue, path, "maxWidth must be positive");
}

void Validator::checkRotation(double rotation, const std::string& path) {
    if (!std::isfinite(rotation))
        error(Code::invalidValue, path, "rotation must be a finite number of degrees");
}

void Validator::checkTurnedEnds(double rotation, const std::vector<const Position*>& ends,
                                std::string_view kind, const std::string& path) {
    if (!std::isfinite(rotation) || std::fmod(rotation, 360) == 0) return;
    for (const Position* end : ends) {
        if (!end->anchoredTo()) continue;
        warning(Code::invalidValue, path + ".rotation",
                fmt::format("rotation turns the {} about the midpoint of its ends, so an anchored "
                            "end is drawn away from its anchor; point the ends where you want "
                            "them instead",
                            kind));
        return;
    }
}

void Validator::checkKind(const ItemKind& kind, const std::string& p) {
    const auto rotationOf = [&](double rotation) { checkRotation(rotation, p + ".rotation"); };
    std::visit(
        [&](const auto& payload) {
            using P = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<P, ItemArrow>) {
                checkPosition(payload.from, p + ".from");
                checkPosition(payload.to, p + ".to");
                if (payload.control) checkPosition(*payload.control, p + ".control");
                if (payload.from == payload.to)
                    warning(Code::invalidGeometry, p + ".to",
                            "arrow starts and ends at the same position");
                if (payload.path == ItemArrow::Path::straight && payload.control)
                    warning(Code::invalidValue, p + ".control",
                            "control is ignored for a straight arrow");
                rotationOf(payload.rotation);
                checkTurnedEnds(payload.rotation, {&payload.from, &payload.to}, "arrow", p);
            } else if constexpr (std::is_same_v<P, ItemLine>) {
                checkPosition(payload.from, p + ".from");
                checkPosition(payload.to, p + ".to");
                if (payload.from == payload.to)
                    warning(Code::invalidGeometry, p + ".to",
                            "line starts and ends at the same position");
                rotationOf(payload.rotation);
                checkTurnedEnds(payload.rotation, {&payload.from, &payload.to}, "line", p);
            } else if constexpr (std::is_same_v<P, ItemRectangle>) {
                checkRegion(payload.rect, p + ".rect");
                if (payload.cornerRadius < 0)
                    error(Code::invalidValue, p + ".cornerRadius",
                          "cornerRadius must not be negative");
                rotationOf(payload.rotation);
            } else if constexpr (std::is_same_v<P, ItemEllipse>) {
                checkRegion(payload.rect, p + ".rect");
                rotationOf(payload.rotation);
            } else if constexpr (std::is_same_v<P, ItemText>) {
                checkPosition(payload.at, p + ".at");
                checkText(payload.text, p + ".text");
                checkMaxWidth(payload.maxWidth, p + ".maxWidth");
                rotationOf(payload.rotation);
            } else if constexpr (std::is_same_v<P, ItemCallout>) {
                checkPosition(payload.at, p + ".at");
                checkPosition(payload.tail, p + ".tail");
                checkText(payload.text, p + ".text");
                checkMaxWidth(payload.maxWidth, p + ".maxWidth");
                rotationOf(payload.rotation);
            } else if constexpr (std::is_same_v<P, ItemStep>) {
                checkPosition(payload.at, p + ".at");
                if (payload.target) checkPosition(*payload.target, p + ".target");
                rotationOf(payload.rotation);
                if (payload.number < 1)
                    error(Code::invalidValue, p + ".number", "step number must be 1 or more");
            } else if constexpr (std::is_same_v<P, ItemHighlighter>) {
                if (const auto* points = std::get_if<std::vector<PixelPoint>>(&payload.shape))
                    checkPoints(*points, p + ".points");
                else
                    checkRegion(std::get<Region>(payload.shape), p + ".rect");
            } else if constexpr (std::is_same_v<P, ItemPen>) {
                checkPoints(payload.points, p + ".points");
                if (!isWithin(payload.smoothing, 0, 1))
                    error(Code::invalidValue, p + ".smoothing",
                          "smoothing must be between 0 and 1");
            } else if constexpr (std::is_same_v<P, ItemBlur>) {
                checkRegion(payload.rect, p + ".rect");
                if (!(payload.radius > 0))
                    error(Code::invalidValue, p + ".radius", "blur radius must be positive");
                rotationOf(payload.rotation);
            } else if constexpr (std::is_same_v<P, ItemPixelate>) {
                checkRegion(payload.rect, p + ".rect");
                if (!(payload.blockSize >= 1))
                    error(Code::invalidValue, p + ".blockSize",
                          "blockSize must be at least 1 pixel");
                rotationOf(payload.rotation);
            } else if constexpr (std::is_same_v<P, ItemRedact>) {
                checkRegion(payload.rect, p + ".rect");
                if (payload.color.alpha != 255)
                    warning(Code::invalidValue, p + ".color",
                            "a translucent redaction color leaves the content readable");
                rotationOf(payload.rotation);
            } else if constexpr (std::is_same_v<P, ItemSpotlight>) {
                checkRegion(payload.rect, p + ".rect");
                if (!isWithin(payload.dim, 0, 1))
                    error(Code::invalidValue, p + ".dim", "dim must be between 0 and 1");
            } else if constexpr (std::is_same_v<P, ItemMagnifier>) {
                checkRegion(payload.source, p + ".source");
                if (payload.display) checkRegion(*payload.display, p + ".display");
                if (payload.zoom && !(*payload.zoom > 0))
                    error(Code::invalidValue, p + ".zoom", "zoom must be positive");
                if (!payload.display && !payload.zoom)
                    error(Code::invalidValue, p, "a magnifier needs 'display', 'zoom', or both");
            } else if constexpr (std::is_same_v<P, ItemImage>) {
                checkRegion(payload.rect, p + ".rect");
                checkAsset(payload.asset, p + ".asset");
                rotationOf(payload.rotation);
            } else if constexpr (std::is_same_v<P, ItemStamp>) {
                checkStamp(payload, p);
            } else if constexpr (std::is_same_v<P, ItemStar>) {
                checkRegion(payload.rect, p + ".rect");
                if (payload.points < 3 || payload.points > ItemStar::maximumPoints)
                    error(Code::invalidValue, p + ".points",
                          fmt::format("a star needs 3 to 100 points, got {}", payload.points));
                if (!(payload.innerRadius > 0 && payload.innerRadius <= 1))
                    error(Code::invalidValue, p + ".innerRadius",
                          "innerRadius is a fraction of the outer radius, greater than 0 and at "
                          "most 1");
                rotationOf(payload.rotation);
            } else if constexpr (std::is_same_v<P, ItemPolygon>) {
                if (const auto* vertices = std::get_if<ItemPolygon::Vertices>(&payload.shape)) {
                    checkPoints(vertices->points, p + ".points");
                    if (vertices->points.size() == 2)
                        error(Code::invalidGeometry, p + ".points",
                              "a polygon needs at least 3 points, got 2");
                    if (payload.rotation != 0) // -0 is 0; NaN is not
                        warning(Code::invalidValue, p + ".rotation",
                                "rotation is ignored for a polygon given by points");
                } else {
                    const auto& regular = std::get<ItemPolygon::Regular>(payload.shape);
                    checkRegion(regular.rect, p + ".rect");
                    if (regular.sides < 3 || regular.sides > ItemPolygon::maximumSides)
                        error(Code::invalidValue, p + ".sides",
                              fmt::format("a polygon needs 3 to 100 sides, got {}", regular.sides));
                }
                rotationOf(payload.rotation);
            } else if constexpr (std::is_same_v<P, ItemFill>) {
                checkPosition(payload.at, p + ".at");
                if (!isWithin(payload.tolerance, 0, 1))
                    error(Code::invalidValue, p + ".tolerance",
                          "tolerance must be between 0 and 1");
            }
        },
        kind.payload());
}

void Validator::checkStamp(const ItemStamp& stamp, const std::string& p) {
    // A library symbol is always drawable; only an emoji's text can be wrong.
    if (const auto* emoji = std::get_if<ItemStamp::Emoji>(&stamp.symbol)) {
        if (isBlank(emoji->text, true)) {
            error(Code::emptyText, p + ".emoji", "emoji must not be empty");
        } else if (const auto count = graphemeCount(emoji->text); count >= 9) {
            warning(
                Code::invalidValue, p + ".emoji",
                fmt::format("{} characters is long for a stamp; it is drawn small to fit", count));
        }
    }
    if (const auto* region = std::get_if<Region>(&stamp.placement)) {
        checkRegion(*region, p + ".rect");
        if (stamp.size)
            warning(Code::invalidValue, p + ".size", "size is ignored when the stamp has a rect");
    } else {
        checkPosition(std::get<Position>(stamp.placement), p + ".at");
        if (stamp.size && !(std::isfinite(*stamp.size) && *stamp.size > 0))
            error(Code::invalidValue, p + ".size",
                  "stamp size must be a positive number of pixels");
    }
    checkRotation(stamp.rotation, p + ".rotation");
}

} // namespace vorn
