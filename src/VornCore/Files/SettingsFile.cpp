#include "VornCore/Files/SettingsFile.hpp"

#include "VornCore/Files/FileReading.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

namespace vorn::SettingsFile {

std::optional<nlohmann::json> read(const std::filesystem::path& file) {
    const auto text = FileReading::readIfPresent(file, maximumSize);
    if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
    return nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
}

std::optional<nlohmann::json> readObject(const std::filesystem::path& file) {
    try {
        auto json = read(file);
        if (!json || !json->is_object()) return std::nullopt;
        return json;
    } catch (const VornError&) {
        return std::nullopt;
    }
}

} // namespace vorn::SettingsFile
