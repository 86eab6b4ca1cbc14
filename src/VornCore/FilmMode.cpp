#include "VornCore/FilmMode.hpp"

#include "Platform/Environment/LiveEnvironment.hpp"
#include "Platform/Folders/UserFolders.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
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

// Missing folders are made owner-only; folders that exist are left as they are.
void makeFolders(const std::filesystem::path& folder) {
    if (folder.empty() || std::filesystem::exists(folder)) return;
    makeFolders(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw VornError::posix(errno, "mkdir", folder.string());
}

// Writes through a private temporary file in the same folder and renames it over the old one,
// so a reader sees either the old settings or the new, never a torn file.
void writeAtomically(const std::filesystem::path& file, const std::string& text) {
    makeFolders(file.parent_path());
    std::string temporary = file.string() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC); // mkostemp creates it 0600
    if (fd < 0) throw VornError::posix(errno, "open", temporary);
    const auto fail = [&](const char* operation) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        throw VornError::posix(error, operation, temporary);
    };
    for (std::size_t written = 0; written < text.size();) {
        const auto n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("write");
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) fail("fsync");
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw VornError::posix(error, "close", temporary);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw VornError::posix(error, "rename", file.string());
    }
}

const platform::UserFolders& liveFolders() {
    static const platform::UserFolders folders{platform::LiveEnvironment()};
    return folders;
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

bool stored(std::string_view domain) { return stored(domain, liveFolders()); }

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
    writeAtomically(file, settings.dump(2) + "\n");
}

void store(bool on, std::string_view domain) { store(on, domain, liveFolders()); }

} // namespace vorn::FilmMode
