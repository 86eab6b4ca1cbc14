#pragma once

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/AnnotationInput/CanvasPatch.hpp"
#include "VornDocument/AnnotationInput/ScreenEdit.hpp"
#include "VornDocument/Canvas/BeautifyAnalysis.hpp"
#include "VornDocument/Canvas/BeautifySpec.hpp"
#include "VornDocument/Canvas/SubjectRequest.hpp"
#include "VornDocument/Coding/LenientStringEnum.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Document/DocumentMetadata.hpp"
#include "VornDocument/Document/DocumentSource.hpp"
#include "VornDocument/Markup/Item.hpp"
#include "VornDocument/Markup/Style.hpp"
#include "VornDocument/Theme/MarkupTheme.hpp"
#include "VornDocument/Theme/MarkupThemeApplier.hpp"
#include "VornDocument/Theme/ResolvedMarkupTheme.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The unit of every coordinate of a markup spec.
enum class DocumentSpecUnits : std::uint8_t {
    pixels, // pixels of the image being marked up
    screen, // global screen points, mapped to image pixels before anything else
};

template <>
struct LenientEnumTraits<DocumentSpecUnits> {
    static constexpr std::string_view typeName = "units value";
    static constexpr RawValueTable<DocumentSpecUnits, 2> rawValues{{
        {DocumentSpecUnits::pixels, "pixels"},
        {DocumentSpecUnits::screen, "screen"},
    }};
    static std::optional<DocumentSpecUnits> lenientValue(std::string_view normalized);
};

// The markup an agent or a command-line user asks for, read leniently from a bare list of
// items or an object with items, canvas changes, a crop, a default style, a source,
// metadata, units, beautify, a markup theme and a subject request. Screen edits written among
// the items arrive in screenEdits. A plain value; it is only ever read, never written.
struct DocumentSpec {
    using Units = DocumentSpecUnits;
    using CanvasPatch = vorn::CanvasPatch;

    std::vector<Item> items{};
    CanvasPatch canvas{};
    std::optional<PixelRect> crop{};
    std::optional<Style> style{}; // laid under every item of the spec
    std::optional<DocumentSource> source{};
    std::optional<DocumentMetadata> metadata{};
    Units units = Units::pixels;
    std::optional<BeautifySpec> beautify{};
    std::optional<std::string> theme{}; // never empty, no white space at either end
    std::optional<MarkupThemeApplier::Scope> retheme{};
    std::optional<MarkupTheme::Variant> themeVariant{};
    std::vector<ScreenEdit> screenEdits{};
    std::optional<SubjectRequest> subject{}; // false restores the background

    bool operator==(const DocumentSpec&) const = default;

    // The thirteen top-level keys a spec may hold.
    static const FieldNames& fieldNames();

    // The one way from spec bytes to a spec. Every failure is a VornError: invalid_argument
    // "annotation input is not valid JSON", invalid_argument "invalid annotation input: at
    // <path>: <what was wrong>", or unsupported_document_version for a "schema" this build
    // cannot read or an item kind newer than the version it names. Any thread.
    static DocumentSpec decode(std::string_view bytes);

    // The spec merged onto a copy of the document: subject, crop, the beautify look, the canvas
    // patch (which wins over the look), source, metadata, re-theming of the existing items,
    // then the spec's items (an item whose id the document has replaces it, the others are
    // appended with fresh ids), and step numbers. Coordinates must already be image pixels;
    // units, the theme name and screen edits are the caller's. Never fails: validation is the
    // caller's too. `opaqueBounds` stands in for a missing analysis of the beautify look.
    Document applied(Document document, std::optional<PixelRect> opaqueBounds,
                     std::optional<BeautifyAnalysis> analysis,
                     const std::optional<ResolvedMarkupTheme>& theme) const;
    // A new document of the canvas and source, without crop, items or metadata, with the spec
    // applied.
    Document makeDocument(DocumentCanvas canvas, std::optional<DocumentSource> documentSource,
                          std::optional<PixelRect> opaqueBounds,
                          std::optional<BeautifyAnalysis> analysis,
                          const std::optional<ResolvedMarkupTheme>& theme) const;
};

} // namespace vorn
