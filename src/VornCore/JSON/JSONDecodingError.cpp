#include "VornCore/JSON/JSONDecodingError.hpp"

#include <nlohmann/json.hpp>

#include <cctype>

namespace vorn {

namespace {

bool isIdentifier(std::string_view key) {
    if (key.empty()) return false;
    for (const char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

} // namespace

std::string describeJSONPath(const JSONPath& path) {
    std::string out = "$";
    for (const auto& step : path) {
        if (const auto* index = std::get_if<std::size_t>(&step)) {
            out += "[" + std::to_string(*index) + "]";
        } else {
            const auto& key = std::get<std::string>(step);
            out += isIdentifier(key) ? "." + key : "[" + nlohmann::ordered_json(key).dump() + "]";
        }
    }
    return out;
}

JSONDecodingError::JSONDecodingError(Kind kind, JSONPath path, std::string problem,
                                     std::string expected, std::string found)
    : VornError(Code::invalidArgument, describeJSONPath(path) + " " + problem), m_kind(kind),
      m_path(std::move(path)), m_problem(std::move(problem)), m_expected(std::move(expected)),
      m_found(std::move(found)) {}

} // namespace vorn
