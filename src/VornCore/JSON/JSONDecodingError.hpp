#pragma once

#include "VornCore/VornError.hpp"

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace vorn {

// One step from the root of a JSON text towards a value: a member name or an array index.
using JSONPathElement = std::variant<std::string, std::size_t>;
using JSONPath = std::vector<JSONPathElement>;

// "$", "$.items[3].style"; member names that are not plain identifiers are quoted: $["a b"].
std::string describeJSONPath(const JSONPath& path);

// A value that could not be read. It is an invalid_argument VornError whose message names the
// path ("$.width must be a number"); it also keeps the parts of that message so that a format
// with its own error wording can say the same thing its way.
class JSONDecodingError : public VornError {
public:
    enum class Kind {
        keyNotFound,   // a required member is missing; the path ends with its name
        valueNotFound, // a required value is null
        typeMismatch,  // a value of the wrong JSON type
        dataCorrupted, // a value of the right type that is not acceptable
    };

    JSONDecodingError(Kind kind, JSONPath path, std::string problem, std::string expected = {},
                      std::string found = {});

    Kind kind() const { return m_kind; }
    const JSONPath& codingPath() const { return m_path; }
    // The message without its path: "must be a number", "is missing", "has an unknown value…".
    const std::string& problem() const { return m_problem; }
    // For type mismatches and null values: what was wanted ("a number") and, for mismatches,
    // what stood there ("a string").
    const std::string& expected() const { return m_expected; }
    const std::string& found() const { return m_found; }

private:
    Kind m_kind;
    JSONPath m_path;
    std::string m_problem;
    std::string m_expected;
    std::string m_found;
};

} // namespace vorn
