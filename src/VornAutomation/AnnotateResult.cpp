#include "VornAutomation/AnnotateResult.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {
namespace {

template <class T>
void putMapIfPresent(nlohmann::ordered_json& out, const std::string& key,
                     const std::optional<std::map<std::string, T>>& map) {
    if (!map) return;
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [name, value] : *map) object[name] = value.toJSON();
    out[key] = std::move(object);
}

} // namespace

nlohmann::ordered_json AnnotatedItem::toJSON() const {
    nlohmann::ordered_json out = {{"id", id}, {"kind", kind}, {"status", status}};
    putIfPresent(out, "bounds", bounds);
    putMapIfPresent(out, "points", points);
    putMapIfPresent(out, "rects", rects);
    putIfPresent(out, "number", number);
    putIfPresent(out, "screenBounds", screenBounds);
    return out;
}

AnnotatedItem AnnotatedItem::fromJSON(const JSONReader& in) {
    return {.id = in.required<std::string>("id"),
            .kind = in.required<std::string>("kind"),
            .status = in.required<std::string>("status"),
            .bounds = in.optional<PixelRect>("bounds"),
            .points = in.optional<std::map<std::string, PixelPoint>>("points"),
            .rects = in.optional<std::map<std::string, PixelRect>>("rects"),
            .number = in.optional<std::int64_t>("number"),
            .screenBounds = in.optional<ScreenRect>("screenBounds")};
}

nlohmann::ordered_json UnresolvedAnchor::toJSON() const {
    return {{"itemID", itemID},
            {"field", field},
            {"anchorKind", anchorKind},
            {"searched", searched},
            {"reason", reason}};
}

UnresolvedAnchor UnresolvedAnchor::fromJSON(const JSONReader& in) {
    return {.itemID = in.required<std::string>("itemID"),
            .field = in.required<std::string>("field"),
            .anchorKind = in.required<std::string>("anchorKind"),
            .searched = in.required<std::string>("searched"),
            .reason = in.required<std::string>("reason")};
}

nlohmann::ordered_json AnnotateResult::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "savedTo", savedTo);
    out["image"] = image.toJSON();
    out["documentPath"] = documentPath;
    out["unresolvedAnchors"] = unresolvedAnchors;
    putIfPresent(out, "items", items);
    putIfPresent(out, "unresolved", unresolved);
    putIfPresent(out, "warnings", warnings);
    putIfPresent(out, "redactions", redactions);
    putIfPresent(out, "context", context);
    putIfPresent(out, "theme", theme);
    return out;
}

AnnotateResult AnnotateResult::fromJSON(const JSONReader& in) {
    return {.savedTo = in.optional<SavedCopy>("savedTo"),
            .image = in.required<ImageResult>("image"),
            .documentPath = in.required<std::string>("documentPath"),
            .unresolvedAnchors = in.required<std::vector<std::string>>("unresolvedAnchors"),
            .items = in.optional<std::vector<AnnotatedItem>>("items"),
            .unresolved = in.optional<std::vector<UnresolvedAnchor>>("unresolved"),
            .warnings = in.optional<std::vector<AnnotationWarning>>("warnings"),
            .redactions = in.optional<std::vector<Redaction>>("redactions"),
            .context = in.optional<ContextPacket>("context"),
            .theme = in.optional<AppliedMarkupTheme>("theme")};
}

} // namespace vorn
