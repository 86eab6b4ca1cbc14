#include "VornDocument/Document/Document.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Coding/RectArray.hpp"
#include "VornDocument/Document/DocumentCodec.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace vorn {

Document::Document(DocumentCanvas documentCanvas, std::optional<DocumentSource> documentSource,
                   std::optional<PixelRect> documentCrop, std::vector<Item> documentItems,
                   DocumentMetadata documentMetadata)
    : canvas(std::move(documentCanvas)), source(std::move(documentSource)), crop(documentCrop),
      items(std::move(documentItems)), metadata(std::move(documentMetadata)) {
    renumberSteps();
}

int Document::writtenSchemaVersion() const {
    if (canvas.usesSchema5Fields()) return 5;
    const bool itemNeeds4 = std::any_of(items.begin(), items.end(),
                                        [](const Item& i) { return i.usesSchema4Fields(); });
    if (itemNeeds4 || canvas.usesSchema4Fields()) return 4;
    if (canvas.usesSchema3Fields()) return 3;
    return oldestWrittenSchemaVersion;
}

void Document::renumberSteps() {
    std::int64_t last = 0;
    for (auto& entry : items) {
        auto* step = entry.kind.as<ItemStep>();
        if (!step) continue;
        if (step->isAutoNumbered) {
            // Past the largest number the count stays put rather than overflow.
            step->number = last == std::numeric_limits<std::int64_t>::max() ? last : last + 1;
        }
        last = step->number;
    }
}

const Item* Document::item(std::string_view id) const {
    const auto index = indexOfItem(id);
    return index ? &items[*index] : nullptr;
}

std::optional<std::size_t> Document::indexOfItem(std::string_view id) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id) return i;
    return std::nullopt;
}

std::string Document::uniqueItemID(std::string_view prefix,
                                   const std::set<std::string, std::less<>>& avoiding) const {
    std::set<std::string, std::less<>> taken = avoiding;
    for (const auto& entry : items) taken.insert(entry.id);
    for (std::uint64_t n = 1;; ++n) {
        auto candidate = fmt::format("{}{}", prefix, n);
        if (!taken.contains(candidate)) return candidate;
    }
}

nlohmann::ordered_json Document::toJSON() const {
    nlohmann::ordered_json out = {{"schema", DocumentCodec::schemaString(writtenSchemaVersion())},
                                  {"canvas", canvas.toJSON()}};
    putIfPresent(out, "source", source);
    if (crop) out["crop"] = RectArray{crop->x, crop->y, crop->width, crop->height}.toJSON();
    out["items"] = jsonFrom(items);
    if (!metadata.isEmpty()) out["metadata"] = metadata.toJSON();
    return out;
}

Document Document::fromJSON(const JSONReader& in) {
    const auto tag = in.required<std::string>("schema");
    const auto version = DocumentCodec::schemaVersion(tag);
    if (!version || *version < oldestWrittenSchemaVersion || *version > schemaVersion)
        in.fail("schema", fmt::format("unsupported schema '{}'; this decoder reads '{}' (use "
                                      "DocumentCodec to migrate older documents)",
                                      tag, schema));
    auto canvas = in.required<DocumentCanvas>("canvas");
    auto source = in.optional<DocumentSource>("source");
    std::optional<PixelRect> crop;
    if (const auto rect = in.optional<RectArray>("crop"))
        crop = PixelRect{rect->x, rect->y, rect->width, rect->height};
    auto items = in.optional<std::vector<Item>>("items").value_or(std::vector<Item>{});
    auto metadata = in.optional<DocumentMetadata>("metadata").value_or(DocumentMetadata{});
    return Document(std::move(canvas), std::move(source), crop, std::move(items),
                    std::move(metadata));
}

} // namespace vorn

std::size_t std::hash<vorn::Document>::operator()(const vorn::Document& document) const noexcept {
    std::size_t seed =
        vorn::hashValues(document.canvas, document.source, document.crop, document.metadata);
    for (const auto& item : document.items) vorn::hashCombine(seed, std::hash<vorn::Item>{}(item));
    return seed;
}
