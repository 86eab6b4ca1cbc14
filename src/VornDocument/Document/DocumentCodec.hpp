#pragma once

#include "VornCore/VornError.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

struct Document;
class DocumentMigrator;

// The only reader and writer of document.json bytes. Stored files are read strictly after the
// migrations bring them to the current version; every document is written as canonical JSON
// text with the lowest tag its content needs, so equal documents give equal bytes. Pure
// functions; any thread.
struct DocumentCodec {
    static constexpr std::string_view schemaPrefix = "vornhold.document/";

    // A malformed document.json, or content that its version does not allow.
    static const VornError::Code invalidDocument;
    // A schema that is not a format tag, a version that does not exist or is newer than the
    // build.
    static const VornError::Code unsupportedDocumentVersion;

    DocumentCodec() = delete;

    static std::string schemaString(long long version);
    // The version of a tag: the prefix followed by 1 to 9 ASCII digits without a leading zero
    // (a lone "0" is allowed); nothing for any other text.
    static std::optional<int> schemaVersion(std::string_view text);

    static Document decode(std::string_view bytes, const DocumentMigrator& migrator);

    static std::string encode(const Document& document);
    // The canonical text of a value's JSON form; internal_error "could not encode: ..." when
    // it cannot be written.
    static std::string encodeCanonical(const nlohmann::ordered_json& value);
};

} // namespace vorn
