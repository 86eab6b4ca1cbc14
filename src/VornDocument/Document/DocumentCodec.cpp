#include "VornDocument/Document/DocumentCodec.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/JSONValue.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornDocument/Coding/DecodingFailure.hpp"
#include "VornDocument/Coding/DocumentCoders.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Document/DocumentMigrator.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace vorn {

const VornError::Code DocumentCodec::invalidDocument{"invalid_document"};
const VornError::Code DocumentCodec::unsupportedDocumentVersion{"unsupported_document_version"};

namespace {

[[noreturn]] void refuse(const VornError::Code& code, std::string message) {
    throw VornError(code, std::move(message));
}

JSONValue parsedValue(std::string_view bytes) {
    const auto parsed = parseJSONTextIfValid(bytes);
    if (!parsed) refuse(DocumentCodec::invalidDocument, "document.json is not valid JSON");
    try {
        return decodeJSON<JSONValue>(*parsed);
    } catch (...) {
        // Nesting too deep for the value type: refused at its path like any malformed member.
        throw vornError(std::current_exception(), DocumentCodec::invalidDocument,
                        "invalid document");
    }
}

} // namespace

std::string DocumentCodec::schemaString(long long version) {
    return fmt::format("{}{}", schemaPrefix, version);
}

std::optional<int> DocumentCodec::schemaVersion(std::string_view text) {
    if (!text.starts_with(schemaPrefix)) return std::nullopt;
    const auto suffix = text.substr(schemaPrefix.size());
    if (suffix.empty() || suffix.size() > 9) return std::nullopt;
    if (suffix.size() > 1 && suffix.front() == '0') return std::nullopt;
    int version = 0;
    for (const char c : suffix) {
        if (c < '0' || c > '9') return std::nullopt;
        version = version * 10 + (c - '0');
    }
    return version;
}

Document DocumentCodec::decode(std::string_view bytes, const DocumentMigrator& migrator) {
    auto value = parsedValue(bytes);
    const auto* object = value.objectValue();
    if (!object) refuse(invalidDocument, "document.json must be a JSON object");
    const auto found = object->find("schema");
    if (found == object->end())
        refuse(invalidDocument,
               "document.json has no 'schema' field (expected \"vornhold.document/5\")");
    const auto* tag = found->second.stringValue();
    if (!tag) refuse(invalidDocument, "'schema' must be a string like \"vornhold.document/5\"");
    const auto version = schemaVersion(*tag);
    if (!version)
        refuse(unsupportedDocumentVersion,
               fmt::format("'{}' is not a {} document schema (expected \"vornhold.document/5\")",
                           visibleText(*tag), ProductIdentity::name()));

    nlohmann::ordered_json json;
    if (*version == migrator.currentVersion()) {
        json = value.toJSON();
    } else {
        const JSONValue migrated(migrator.migrate(*object, *version));
        try {
            json = migrated.toJSON();
        } catch (const std::exception& failure) {
            refuse(VornError::Code::internalError,
                   std::string("could not re-encode migrated document: ") + failure.what());
        }
    }
    if (migrator.currentVersion() != Document::schemaVersion)
        refuse(unsupportedDocumentVersion,
               fmt::format("migrator targets version {} but this build decodes {}",
                           migrator.currentVersion(), Document::schemaVersion));
    try {
        return decodeJSON<Document>(json, DocumentCoders::decodingOptions(false));
    } catch (...) {
        throw vornError(std::current_exception(), invalidDocument, "invalid document");
    }
}

std::string DocumentCodec::encode(const Document& document) {
    nlohmann::ordered_json json;
    try {
        json = document.toJSON();
    } catch (const std::exception& failure) {
        refuse(VornError::Code::internalError, std::string("could not encode: ") + failure.what());
    }
    return encodeCanonical(json);
}

std::string DocumentCodec::encodeCanonical(const nlohmann::ordered_json& value) {
    std::string text;
    try {
        // Through the parsed value, so the writer's own spacing and member order never reach
        // the file.
        text = decodeJSON<JSONValue>(value).canonicalText();
    } catch (const std::exception& failure) {
        refuse(VornError::Code::internalError, std::string("could not encode: ") + failure.what());
    }
    // What is written must read back: a package is replaced only by one that opens again.
    if (!parseJSONTextIfValid(text))
        refuse(VornError::Code::internalError, "could not encode: the written text is not JSON");
    return text;
}

} // namespace vorn
