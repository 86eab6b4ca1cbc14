#include "VornCore/FilmMode.hpp"

#include "Platform/Folders/UserFolders.hpp"
#include "VornCore/Files/AtomicFileWriter.hpp"
#include "VornCore/Files/SettingsFile.hpp"
#include "VornCore/JSON/JSONText.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

namespace vorn::FilmMode {
namespace {

// The domain's settings file; a domain that would name a file elsewhere is a caller's fault.
std::filesystem::path settingsFile(std::string_view domain, const platform::UserFolders& folders) {
    try {
        return folders.settingsFile(domain);
    } catch (const std::invalid_argument& error) {
        throw VornError::invalidArgument(error.what());
    }
}

} // namespace

bool isAvailable(BuildVariant) { return false; }

bool isOn(BuildVariant, const platform::Environment&, const std::function<bool()>&) {
    return false;
}

bool stored(std::string_view domain, const platform::UserFolders& folders) {
    std::optional<nlohmann::ordered_json> settings;
    try {
        settings = SettingsFile::read(settingsFile(domain, folders));
    } catch (const VornError& error) {
        if (error.code() == VornError::Code::invalidArgument) throw;
        return false; // an unreadable file stores nothing we can use
    }
    if (!settings || !settings->is_object()) return false;
    const auto entry = settings->find(std::string(defaultsKey));
    return entry != settings->end() && entry->is_boolean() && entry->get<bool>();
}

void store(bool on, std::string_view domain, const platform::UserFolders& folders) {
    const auto file = settingsFile(domain, folders);
    auto settings = SettingsFile::read(file).value_or(nlohmann::ordered_json::object());
    // Overwriting a file we cannot read as settings would lose whatever it holds.
    if (!settings.is_object())
        throw VornError::io("The settings file " + file.string() + " does not hold a JSON object");

    const std::string key(defaultsKey);
    if (on) {
        if (settings.value(key, nlohmann::ordered_json()) == true) return;
        settings[key] = true;
    } else {
        if (!settings.contains(key)) return;
        settings.erase(key);
    }
    AtomicFileWriter::write(writeJSONText(settings, 2) + "\n", file,
                            AtomicFileWriter::Options::privateFile);
}

} // namespace vorn::FilmMode
