#pragma once

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Document/DocumentCanvas.hpp"
#include "VornDocument/Document/DocumentMetadata.hpp"
#include "VornDocument/Document/DocumentSource.hpp"
#include "VornDocument/Markup/Item.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;
class StyleLibrary;
struct ValidationProblem;

// The editable markup document behind every capture: the canvas with its frame, where the
// image came from, an optional export crop, the items drawn in list order and free metadata.
// A plain value: every edit makes a new one. Construction and reading renumber the automatic
// steps, so their stored numbers are never trusted.
struct Document {
    static constexpr std::string_view schema = "vornhold.document/5";
    static constexpr int schemaVersion = 5;
    static constexpr int oldestWrittenSchemaVersion = 2;

    DocumentCanvas canvas;
    std::optional<DocumentSource> source{};
    std::optional<PixelRect> crop{}; // image pixels, top-left origin
    std::vector<Item> items{};
    DocumentMetadata metadata{};

    explicit Document(DocumentCanvas documentCanvas,
                      std::optional<DocumentSource> documentSource = std::nullopt,
                      std::optional<PixelRect> documentCrop = std::nullopt,
                      std::vector<Item> documentItems = {}, DocumentMetadata documentMetadata = {});

    // The lowest version that holds the content, 2 to 5; the written "schema" carries it.
    int writtenSchemaVersion() const;

    // Automatic steps count on from the step before them; a hand-numbered step keeps its
    // number and restarts the count from it.
    void renumberSteps();

    // Stores the cut-out list as given and re-expresses the items and the crop so that they
    // keep pointing at the same content of the original image. Geometry inside a newly removed
    // strip collapses onto its seam; nothing is removed or reported. Never fails.
    void setCutouts(std::vector<Cutout> cutouts);
    Document settingCutouts(std::vector<Cutout> cutouts) const;

    // The first item with the identifier, or nothing.
    const Item* item(std::string_view id) const;
    std::optional<std::size_t> indexOfItem(std::string_view id) const;
    // The prefix followed by the smallest number from 1 that no item uses and `avoiding` lacks.
    std::string uniqueItemID(std::string_view prefix,
                             const std::set<std::string, std::less<>>& avoiding = {}) const;

    // Every value that cannot be drawn, or would be drawn differently from what it says, in
    // the order found: the canvas, the crop, then each item. Style presets are looked up in
    // `styles`; asset references are checked against `assets` (names without "assets/") when
    // given. Never throws and never stops at the first finding.
    std::vector<ValidationProblem>
    validate(const StyleLibrary& styles, const std::optional<std::set<std::string>>& assets) const;

    bool operator==(const Document&) const = default;

    nlohmann::ordered_json toJSON() const;
    // Reads only the written versions 2 to 5; older files go through the codec's migrations.
    static Document fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::Document> {
    std::size_t operator()(const vorn::Document& document) const noexcept;
};
