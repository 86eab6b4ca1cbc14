#include "VornCore/Files/FileReading.hpp"

#include "Platform/Folders/WholeFile.hpp"
#include "VornCore/VornError.hpp"

#include <cerrno>
#include <system_error>

namespace vorn::FileReading {

std::string read(const std::filesystem::path& file, std::uintmax_t maximumSize) {
    try {
        return platform::readWholeFile(file, maximumSize);
    } catch (const std::system_error& error) {
        throw VornError::posix(error.code().value(), "read", file.string());
    }
}

std::optional<std::string> readIfPresent(const std::filesystem::path& file,
                                         std::uintmax_t maximumSize) {
    try {
        return platform::readWholeFile(file, maximumSize);
    } catch (const std::system_error& error) {
        if (error.code().value() == ENOENT) return std::nullopt;
        throw VornError::posix(error.code().value(), "read", file.string());
    }
}

} // namespace vorn::FileReading
