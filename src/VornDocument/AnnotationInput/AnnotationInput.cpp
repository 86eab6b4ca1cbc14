#include "VornDocument/AnnotationInput/AnnotationInput.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Coding/DecodingFailure.hpp"
#include "VornDocument/Coding/DocumentCoders.hpp"
#include "VornDocument/Coding/LenientText.hpp"
#include "VornDocument/Coding/RectArray.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Document/DocumentCodec.hpp"
#include "VornDocument/Markup/ItemKind.hpp"
#include "VornDocument/Markup/SpecAliases.hpp"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <map>

namespace vorn {

namespace {

[[noreturn]] void failSchema(const std::string& message) {
    throw VornError(DocumentCodec::unsupportedDocumentVersion, message);
}

std::string useCurrentSchema() {
    return fmt::format("Use \"{}\" or omit 'schema'", Document::schema);
}

std::optional<int> readSchemaVersion(const JSONReader& in) {
    const auto schema = in.optional<std::string>("schema");
    if (!schema) return std::nullopt;
    const auto version = DocumentCodec::schemaVersion(*schema);
    if (!version || *version < 1 || *version > Document::schemaVersion)
        failSchema(fmt::format("'{}' is not supported; use \"{}\" or omit 'schema'", *schema,
                               Document::schema));
    return version;
}

void checkItemKinds(const std::vector<Item>& items, int version, const std::string& schema) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto kind = items[i].kind.name();
        const int needed = ItemKind::introducedInSchema(kind);
        if (needed <= version) continue;
        failSchema(fmt::format("items[{}] is a '{}' item, which needs schema version {} or "
                               "later; the input says {}. {}",
                               i, kind.rawValue(), needed, schema, useCurrentSchema()));
    }
}

std::optional<std::string> readTheme(const JSONReader& in) {
    const auto theme = in.optional<std::string>("theme");
    if (!theme) return std::nullopt;
    const auto trimmed = LenientText::trimmed(*theme);
    if (trimmed.empty()) in.member("theme").failHere("theme is a markup theme's id or name");
    return std::string(trimmed);
}

template <class E>
std::optional<E> readRawEnum(const JSONReader& in, std::string_view key,
                             std::optional<E> (*fromRaw)(std::string_view), const auto& allCases) {
    const auto raw = in.optional<std::string>(key);
    if (!raw) return std::nullopt;
    if (const auto value = fromRaw(*raw)) return value;
    std::string valid;
    for (const auto value : allCases) {
        if (!valid.empty()) valid += ", ";
        valid += fmt::format("\"{}\"", rawValue(value));
    }
    in.member(key).failHere(
        fmt::format("\"{}\" is not a valid {}; use one of {}", *raw, key, valid));
}

DocumentSpec readSpec(const JSONReader& in) {
    rejectUnknownKeys(in, DocumentSpec::fieldNames(), "annotation input");
    if (!in.json().is_object()) in.failType("an object");
    const auto version = readSchemaVersion(in);
    DocumentSpec spec;
    spec.items = in.optional<std::vector<Item>>("items").value_or(std::vector<Item>{});
    if (version) checkItemKinds(spec.items, *version, in.required<std::string>("schema"));
    if (const auto canvas = in.optionalMember("canvas")) spec.canvas = canvas->as<CanvasPatch>();
    if (const auto crop = in.optional<RectArray>("crop"))
        spec.crop = PixelRect{crop->x, crop->y, crop->width, crop->height};
    spec.style = in.optional<Style>("style");
    spec.source = in.optional<DocumentSource>("source");
    spec.metadata = in.optional<DocumentMetadata>("metadata");
    spec.units = in.optional<DocumentSpecUnits>("units").value_or(DocumentSpecUnits::pixels);
    spec.beautify = in.optional<BeautifySpec>("beautify");
    spec.theme = readTheme(in);
    spec.retheme = readRawEnum<MarkupThemeApplier::Scope>(
        in, "retheme", &MarkupThemeApplier::scopeFromRawValue, MarkupThemeApplier::allScopes);
    spec.themeVariant = readRawEnum<MarkupTheme::Variant>(in, "themeVariant", &variantFromRawValue,
                                                          MarkupTheme::allVariants);
    if (const auto subject = in.json().find("subject"); subject != in.json().end()) {
        // A null subject is a request of its own (restore the background), not an absence.
        if (subject->is_null())
            spec.subject = JSONReader(*subject, in.options()).as<SubjectRequest>();
        else
            spec.subject = in.member("subject").as<SubjectRequest>();
    }
    return spec;
}

} // namespace

std::optional<DocumentSpecUnits>
LenientEnumTraits<DocumentSpecUnits>::lenientValue(std::string_view normalized) {
    static const std::map<std::string, DocumentSpecUnits, std::less<>> spellings = [] {
        std::map<std::string, DocumentSpecUnits, std::less<>> out;
        for (const char* name : {"px", "pixel", "image", "image-pixels", "image-px"})
            out[LenientText::normalize(name)] = DocumentSpecUnits::pixels;
        for (const char* name : {"points", "point", "pt", "pts", "screen-points", "screen-point",
                                 "global", "global-points"})
            out[LenientText::normalize(name)] = DocumentSpecUnits::screen;
        return out;
    }();
    const auto found = spellings.find(normalized);
    if (found == spellings.end()) return std::nullopt;
    return found->second;
}

const FieldNames& DocumentSpec::fieldNames() {
    static const FieldNames names{"schema",  "items",        "canvas", "crop",     "style",
                                  "source",  "metadata",     "units",  "beautify", "theme",
                                  "retheme", "themeVariant", "subject"};
    return names;
}

DocumentSpec DocumentSpec::decode(std::string_view bytes) {
    const auto firstByte = bytes.find_first_not_of(" \t\n\r");
    auto [rest, edits] = ScreenEdit::extract(bytes);
    if (firstByte != std::string_view::npos && bytes[firstByte] == '[')
        rest = "{\"items\":" + rest + "}";
    const auto normalised = SpecAliases::normalize(rest);

    const auto parsed = parseJSONTextIfValid(normalised);
    if (!parsed)
        throw VornError(VornError::Code::invalidArgument, "annotation input is not valid JSON");
    try {
        auto spec = readSpec(JSONReader(*parsed, DocumentCoders::decodingOptions(true)));
        spec.screenEdits = std::move(edits);
        return spec;
    } catch (...) {
        throw vornError(std::current_exception(), VornError::Code::invalidArgument,
                        "invalid annotation input");
    }
}

} // namespace vorn
