#include "VornCore/Files/AtomicFileWriter.hpp"

#include "Platform/Folders/FileCalls.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"

#include <fmt/format.h>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Leaves room in a 255-byte name for the two dots, the 36-character UUID and ".tmp".
constexpr std::size_t maximumStemBytes = 213;

// Whole characters (grapheme clusters) from the start of the name while their decomposed
// UTF-8 length stays within the budget. A name's bytes on Linux are stored as given, not
// decomposed, so a character counts with the larger of its two lengths.
std::string stemOf(std::string_view fileName) {
    const icu::UnicodeString name = unicodeFromUTF8(fileName);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) throw VornError::internalError("Unicode data is unavailable");
    characters->setText(name);

    std::string stem;
    std::size_t counted = 0;
    for (std::int32_t start = characters->first(), end = characters->next();
         end != icu::BreakIterator::DONE; start = end, end = characters->next()) {
        const icu::UnicodeString character(name, start, end - start);
        std::string original;
        character.toUTF8String(original);
        std::string decomposed;
        nfd->normalize(character, status).toUTF8String(decomposed);
        if (U_FAILURE(status)) throw VornError::internalError("Unicode data is unavailable");
        counted += std::max(original.size(), decomposed.size());
        if (counted > maximumStemBytes) break;
        stem += original;
    }
    return stem;
}

void closeQuietly(int descriptor) { ::close(descriptor); }

void removeQuietly(const std::string& path) { ::unlink(path.c_str()); }

// Returns 0 or the error number; a short write just goes on from where it stopped.
int writeAll(int descriptor, std::span<const std::byte> data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const auto result = ::write(descriptor, data.data() + written, data.size() - written);
        if (result < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        written += static_cast<std::size_t>(result);
    }
    return 0;
}

void syncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) throw VornError::posix(errno, "open", folder);
    if (::fsync(descriptor) != 0) {
        const int error = errno;
        closeQuietly(descriptor);
        throw VornError::posix(error, "fsync", folder);
    }
    closeQuietly(descriptor);
}

} // namespace

std::string AtomicFileWriter::temporaryName(std::string_view fileName) {
    return fmt::format(".{}.{}.tmp", stemOf(fileName), SecureRandom::uuid());
}

std::string AtomicFileWriter::temporaryStem(std::string_view fileName) { return stemOf(fileName); }

void AtomicFileWriter::write(std::string_view data, const std::filesystem::path& target,
                             const Options& options) {
    write(std::as_bytes(std::span(data.data(), data.size())), target, options);
}

void AtomicFileWriter::write(std::span<const std::byte> data, const std::filesystem::path& target,
                             const Options& options) {
    // Lexical only: "." and ".." go, symbolic links stay as they are.
    const fs::path standardised = target.lexically_normal();
    const std::string fileName = standardised.filename().string();
    if (fileName.empty() || fileName == "/" || fileName == "." || fileName == "..")
        throw VornError::invalidArgument("No file name in " + target.string());
    const fs::path folder = standardised.parent_path();
    const std::string folderPath = folder.empty() ? std::string(".") : folder.string();
    const std::string targetPath = standardised.string();

    if (options.createParentDirectories && !folder.empty()) {
        if (const int error = platform::FileCalls::createDirectories(folder.string(),
                                                                     options.directoryPermissions))
            throw VornError::io(fmt::format("Could not create directory {}: {}", folderPath,
                                            ::strerrordesc_np(error)));
    }

    const std::string temporaryPath = (folder / temporaryName(fileName)).string();
    const int descriptor = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                  static_cast<mode_t>(options.permissions));
    if (descriptor < 0) throw VornError::posix(errno, "open", temporaryPath);

    const auto abandon = [&](int error, std::string_view operation) {
        closeQuietly(descriptor);
        removeQuietly(temporaryPath);
        return VornError::posix(error, operation, temporaryPath);
    };
    if (const int error = writeAll(descriptor, data)) throw abandon(error, "write");
    // open() narrowed the mode by the umask; the caller asked for these bits exactly.
    if (::fchmod(descriptor, static_cast<mode_t>(options.permissions)) != 0)
        throw abandon(errno, "fchmod");
    if (options.sync && ::fsync(descriptor) != 0) throw abandon(errno, "fsync");
    closeQuietly(descriptor);

    int renameError = 0;
    if (options.overwrite) {
        if (::rename(temporaryPath.c_str(), targetPath.c_str()) != 0) renameError = errno;
    } else {
        renameError = platform::FileCalls::renameNoReplace(temporaryPath, targetPath);
    }
    if (renameError != 0) {
        removeQuietly(temporaryPath);
        throw VornError::posix(renameError, "rename", targetPath);
    }

    // The rename lives in the folder's entries: without this the new name can vanish in a
    // crash even though the data reached the disk.
    if (options.sync) syncFolder(folderPath);
}

} // namespace vorn
