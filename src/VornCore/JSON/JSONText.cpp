#include "VornCore/JSON/JSONText.hpp"

#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

#include <string_view>

namespace vorn {
namespace {

template <class JSON>
std::string written(const JSON& value, int indent) {
    try {
        return value.dump(indent);
    } catch (const nlohmann::detail::type_error& error) {
        // nlohmann's description without its "[json.exception.type_error.316] " tag.
        std::string_view description = error.what();
        if (const auto end = description.find("] "); end != std::string_view::npos)
            description.remove_prefix(end + 2);
        throw VornError::invalidArgument("cannot write JSON text: " + std::string(description));
    }
}

} // namespace

std::string writeJSONText(const nlohmann::ordered_json& value, int indent) {
    return written(value, indent);
}

std::string writeJSONText(const nlohmann::json& value, int indent) {
    return written(value, indent);
}

} // namespace vorn
