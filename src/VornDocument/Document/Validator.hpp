#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornDocument/Document/ValidationProblem.hpp"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class ItemKind;
class Position;
class Region;
class StyleLibrary;
class VornAnchor;
struct Cutout;
struct ItemStamp;
struct DocumentCanvas;
struct Style;

// The working record of one validation run: what items are checked against, the item being
// checked and the findings so far. Made by Document::validate and dropped when it returns;
// every check appends findings and none throws or stops the run.
class Validator {
public:
    Validator(PixelRect contentBounds, const StyleLibrary& styleLibrary,
              std::optional<std::set<std::string>> assetNames);

    PixelRect bounds;           // origin 0, 0 and the content size: item geometry lives here
    const StyleLibrary& styles; // presets that style names are checked against
    // Asset names without "assets/"; when absent, whether an asset exists is not checked.
    std::optional<std::set<std::string>> assets;
    std::optional<std::string> itemID; // the item being checked; absent for an empty id
    std::vector<ValidationProblem> problems;

    void add(ValidationProblem::Severity severity, ValidationProblem::Code code, std::string path,
             std::string message);
    void error(ValidationProblem::Code code, std::string path, std::string message) {
        add(ValidationProblem::Severity::error, code, std::move(path), std::move(message));
    }
    void warning(ValidationProblem::Code code, std::string path, std::string message) {
        add(ValidationProblem::Severity::warning, code, std::move(path), std::move(message));
    }

    // Document-level checks.
    void checkCanvas(const DocumentCanvas& canvas);
    void checkCutouts(const std::vector<Cutout>& cutouts, PixelSize size);
    void checkCrop(const PixelRect& crop);
    void checkAsset(const std::string& reference, const std::string& path);

    // Item checks; each path is where the value stands in document.json.
    void checkStyle(const Style& style, const std::string& path);
    void checkKind(const ItemKind& kind, const std::string& path);
    void checkPosition(const Position& position, const std::string& path);
    void checkRegion(const Region& region, const std::string& path);
    void checkAnchor(const VornAnchor& anchor, const std::string& path);
    void checkPoints(const std::vector<PixelPoint>& points, const std::string& path);
    void checkText(const std::string& text, const std::string& path);
    void checkMaxWidth(const std::optional<double>& maxWidth, const std::string& path);
    void checkRotation(double rotation, const std::string& path);
    void checkTurnedEnds(double rotation, const std::vector<const Position*>& ends,
                         std::string_view kind, const std::string& path);

    // Numbers in messages: a whole number below 10^15 in magnitude as a decimal integer ("12",
    // "0" also for -0), anything else in the shortest form that reads back as the same double.
    static std::string fmtN(double value);
    // "[x, y, width, height]", each by fmtN.
    static std::string fmt(const PixelRect& rect);

    // Whether nothing is left once horizontal white space (space separators and the tab) is
    // trimmed; with line breaks, line breaks are trimmed as well.
    static bool isBlank(std::string_view text, bool trimmingLineBreaks);

private:
    void checkStamp(const ItemStamp& stamp, const std::string& path);
    std::string imageSizeText() const; // "WxH" of bounds
};

} // namespace vorn
