#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace vorn {

// The one writer and reader setting of the document format.
//
// Writing: build the value with toJSON() (dates through DocumentDates::encode) and turn it into
// text with encode(). Reading: decodeJSON<T>(json, DocumentCoders::decodingOptions(lenient));
// stored documents are read strictly, input from agents, the command line and hand-edited files
// leniently, and every reader passes the mode on to the values it reads (in.isLenient()).
struct DocumentCoders {
    // Pretty-printed text with the members of every object sorted by name and "/" left
    // unescaped. JSON has no form for an infinite or not-a-number value, so such a number fails
    // the whole write with invalid_argument "<path> must be a finite number to be written as
    // JSON" and nothing is written.
    static std::string encode(const nlohmann::ordered_json& value);

    static JSONCodingOptions decodingOptions(bool lenient);
};

} // namespace vorn
