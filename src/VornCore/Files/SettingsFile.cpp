#include "VornCore/Files/SettingsFile.hpp"

#include "VornCore/Files/FileReading.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

namespace vorn::SettingsFile {

std::optional<nlohmann::ordered_json> read(const std::filesystem::path& file) {
    const auto text = FileReading::readIfPresent(file, maximumSize);
    if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
    // Text that is not JSON reads as a discarded value, which callers take for "not settings".
    return parseJSONTextIfValid(*text).value_or(
        nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded));
}

std::optional<nlohmann::ordered_json> readObject(const std::filesystem::path& file) {
    try {
        auto json = read(file);
        if (!json || !json->is_object()) return std::nullopt;
        return json;
    } catch (const VornError&) {
        return std::nullopt;
    }
}

} // namespace vorn::SettingsFile
