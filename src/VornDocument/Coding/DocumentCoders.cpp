#include "VornDocument/Coding/DocumentCoders.hpp"

#include "VornCore/JSON/JSONDecodingError.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/JSONText.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vorn {

namespace {

// The JSON library would write these as null, losing the value without a word.
void requireFiniteNumbers(const nlohmann::ordered_json& value, JSONPath& path) {
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        throw VornError::invalidArgument(describeJSONPath(path) +
                                         " must be a finite number to be written as JSON");
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            path.emplace_back(key);
            requireFiniteNumbers(member, path);
            path.pop_back();
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            path.emplace_back(i);
            requireFiniteNumbers(value[i], path);
            path.pop_back();
        }
    }
}

} // namespace

std::string DocumentCoders::encode(const nlohmann::ordered_json& value) {
    JSONPath path;
    requireFiniteNumbers(value, path);
    // Byte order of the keys is code-point order for UTF-8; nlohmann never escapes "/".
    return writeJSONText(sortedJSON(value), 2);
}

JSONCodingOptions DocumentCoders::decodingOptions(bool lenient) {
    return {.dates = DateCoding::iso8601WithFractionalSeconds, .lenient = lenient};
}

} // namespace vorn
