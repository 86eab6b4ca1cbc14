#include "VornCore/Files/FileReading.hpp"

#include "Platform/Folders/WholeFile.hpp"
#include "VornCore/VornError.hpp"

#include <fmt/format.h>

#include <system_error>

namespace vorn::FileReading {

namespace {

[[noreturn]] void failRead(const std::system_error& error, const std::filesystem::path& file) {
    // A pipe or device has no error number of its own; it is named in the same form.
    if (error.code() == platform::notRegularFileError())
        throw VornError::io(
            fmt::format("read {} failed: {}", file.string(), error.code().message()));
    throw VornError::posix(error.code().value(), "read", file.string());
}

} // namespace

std::string read(const std::filesystem::path& file, std::uintmax_t maximumSize) {
    try {
        return platform::readWholeFile(file, maximumSize);
    } catch (const std::system_error& error) {
        failRead(error, file);
    }
}

std::optional<std::string> readIfPresent(const std::filesystem::path& file,
                                         std::uintmax_t maximumSize) {
    try {
        return platform::readWholeFile(file, maximumSize);
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::no_such_file_or_directory) return std::nullopt;
        failRead(error, file);
    }
}

} // namespace vorn::FileReading
