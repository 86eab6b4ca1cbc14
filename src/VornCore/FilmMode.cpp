#include "VornCore/FilmMode.hpp"

#include "Platform/Folders/UserFolders.hpp"
#include "VornCore/Files/AtomicFileWriter.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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

// The file's JSON (discarded when it is not JSON), none when the file does not exist or is
// empty; throws when it exists but cannot be read.
std::optional<nlohmann::json> readSettings(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw VornError::posix(errno, "open", file.string());
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw VornError::posix(error, "read", file.string());
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
    return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
}

} // namespace

bool isAvailable(BuildVariant) { return false; }

bool isOn(BuildVariant, const platform::Environment&, const std::function<bool()>&) {
    return false;
}

bool stored(std::string_view domain, const platform::UserFolders& folders) {
    std::optional<nlohmann::json> settings;
    try {
        settings = readSettings(settingsFile(domain, folders));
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
    auto settings = readSettings(file).value_or(nlohmann::json::object());
    // Overwriting a file we cannot read as settings would lose whatever it holds.
    if (!settings.is_object())
        throw VornError::io("The settings file " + file.string() + " does not hold a JSON object");

    const std::string key(defaultsKey);
    if (on) {
        if (settings.value(key, nlohmann::json()) == true) return;
        settings[key] = true;
    } else {
        if (!settings.contains(key)) return;
        settings.erase(key);
    }
    AtomicFileWriter::write(settings.dump(2) + "\n", file, AtomicFileWriter::Options::privateFile);
}

} // namespace vorn::FilmMode
