#pragma once

#include "VornCore/JSON/RawValues.hpp"

#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>

namespace vorn {

// What a failed save, export or open means to the user: the disk is full, the place is not
// writable, or something is missing. Other failures have no kind.
enum class FileProblem { diskFull, notWritable, missing };

// Every case, in declaration order, with its raw string.
inline constexpr RawValueTable<FileProblem, 3> fileProblemRawValues{{
    {FileProblem::diskFull, "disk_full"},
    {FileProblem::notWritable, "not_writable"},
    {FileProblem::missing, "missing"},
}};

inline std::string_view rawValue(FileProblem problem) {
    return rawValueIn(fileProblemRawValues, problem);
}
inline std::optional<FileProblem> fileProblemFromRawValue(std::string_view raw) {
    return caseFromRawValue(fileProblemRawValues, raw);
}

// The error domains that classifyFileProblem(domain, code) knows. Errors that carry a C error
// number belong to the POSIX one; the Cocoa one holds file error codes of the other platform
// that may still arrive in messages and stored error data.
inline constexpr std::string_view posixErrorDomain = "NSPOSIXErrorDomain";
inline constexpr std::string_view cocoaErrorDomain = "NSCocoaErrorDomain";

// None of these ever fails; none means "not a file problem we can name".
std::optional<FileProblem> fileProblemForErrorNumber(std::int32_t errorNumber);
std::optional<FileProblem> classifyFileProblem(std::string_view domain, std::int64_t code);
// Reads "errno N" (as VornError::posix writes it), then "NSCocoaErrorDomain Code=N", then
// known phrases, whatever the case of the letters.
std::optional<FileProblem> classifyFileProblemMessage(std::string_view message);
// A VornError by its message. Any other error by its error number (std::system_error in the
// generic or system category), looking through at most four levels of nested exceptions
// (std::throw_with_nested), and failing that by the top error's what().
std::optional<FileProblem> classifyFileProblem(const std::exception& error);

} // namespace vorn
