#pragma once

#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Coding/DecodingFailure.hpp"
#include "VornDocument/Coding/DocumentCoders.hpp"

#include <string>
#include <string_view>

namespace vorn {

// Reads the JSON text as T the way the document format does, strictly or leniently.
template <class T>
T readDocumentJSON(std::string_view json, bool lenient) {
    return decodeJSONText<T>(json, DocumentCoders::decodingOptions(lenient));
}

// The message that reading the JSON text as T ends with at a document boundary
// ("invalid document: at items[0]: ..."), or a marker that it read, so a table of malformed
// inputs compares one string per row.
template <class T>
std::string documentReadFailure(std::string_view json, bool lenient) {
    try {
        readDocumentJSON<T>(json, lenient);
    } catch (...) {
        return vornError(std::current_exception(), "invalid_document", "invalid document")
            .message();
    }
    return "read without an error";
}

} // namespace vorn
