#include "VornDocument/Document/DocumentMetadata.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Coding/DocumentDates.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <nlohmann/json.hpp>

#include <cctype>

namespace vorn {

namespace {

std::optional<Date> readDate(const JSONReader& in, std::string_view key) {
    const auto member = in.optionalMember(key);
    if (!member) return std::nullopt;
    return DocumentDates::decode(*member);
}

} // namespace

bool DocumentMetadata::isEmpty() const {
    return !title && tags.empty() && !createdAt && !modifiedAt && !artifactID && !note;
}

std::optional<std::string> DocumentMetadata::normalizedUUID(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace ? c != '-' : !std::isxdigit(c)) return std::nullopt;
        out += static_cast<char>(std::toupper(c));
    }
    return out;
}

nlohmann::ordered_json DocumentMetadata::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "title", title);
    if (!tags.empty()) out["tags"] = tags;
    if (createdAt) out["createdAt"] = DocumentDates::encode(*createdAt);
    if (modifiedAt) out["modifiedAt"] = DocumentDates::encode(*modifiedAt);
    putIfPresent(out, "artifactID", artifactID);
    putIfPresent(out, "note", note);
    return out;
}

DocumentMetadata DocumentMetadata::fromJSON(const JSONReader& in) {
    static const FieldNames keys{"title", "tags", "createdAt", "modifiedAt", "artifactID", "note"};
    rejectUnknownKeys(in, keys, "metadata");
    DocumentMetadata metadata;
    metadata.title = in.optional<std::string>("title");
    metadata.tags =
        in.optional<std::vector<std::string>>("tags").value_or(std::vector<std::string>{});
    metadata.createdAt = readDate(in, "createdAt");
    metadata.modifiedAt = readDate(in, "modifiedAt");
    if (const auto id = in.optional<std::string>("artifactID")) {
        metadata.artifactID = normalizedUUID(*id);
        if (!metadata.artifactID)
            in.fail("artifactID",
                    "expected a UUID like E621E1F8-C36C-495A-93FC-0C247A3E6E5F, got '" + *id + "'");
    }
    metadata.note = in.optional<std::string>("note");
    return metadata;
}

} // namespace vorn

std::size_t std::hash<vorn::DocumentMetadata>::operator()(
    const vorn::DocumentMetadata& metadata) const noexcept {
    std::size_t seed = vorn::hashValues(metadata.title, metadata.artifactID, metadata.note);
    for (const auto& tag : metadata.tags) vorn::hashCombine(seed, std::hash<std::string>{}(tag));
    vorn::hashCombine(seed, vorn::hashDate(metadata.createdAt));
    vorn::hashCombine(seed, vorn::hashDate(metadata.modifiedAt));
    return seed;
}
