#include "VornCore/Files/FileProblem.hpp"

#include "VornCore/VornError.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>
#include <utility>

namespace vorn {
namespace {

constexpr std::array<std::pair<std::int64_t, FileProblem>, 6> errorNumberProblems{{
    {EPERM, FileProblem::notWritable},
    {EACCES, FileProblem::notWritable},
    {EROFS, FileProblem::notWritable},
    {ENOENT, FileProblem::missing},
    {ENOSPC, FileProblem::diskFull},
    {EDQUOT, FileProblem::diskFull},
}};

constexpr std::array<std::pair<std::int64_t, FileProblem>, 6> cocoaCodeProblems{{
    {4, FileProblem::missing},       // no such file
    {260, FileProblem::missing},     // read: no such file
    {257, FileProblem::notWritable}, // read: no permission
    {513, FileProblem::notWritable}, // write: no permission
    {642, FileProblem::notWritable}, // write: read-only volume
    {640, FileProblem::diskFull},    // write: out of space
}};

// Searched in this order in the lower-cased message; the first one found decides.
constexpr std::array<std::pair<std::string_view, FileProblem>, 12> phraseProblems{{
    {"no space left on device", FileProblem::diskFull},
    {"disc quota exceeded", FileProblem::diskFull},
    {"disk quota exceeded", FileProblem::diskFull},
    {"not enough space", FileProblem::diskFull},
    {"isn\u2019t enough space", FileProblem::diskFull},
    {"isn't enough space", FileProblem::diskFull},
    {"permission denied", FileProblem::notWritable},
    {"operation not permitted", FileProblem::notWritable},
    {"read-only file system", FileProblem::notWritable},
    {"don\u2019t have permission", FileProblem::notWritable},
    {"don't have permission", FileProblem::notWritable},
    {"no such file or directory", FileProblem::missing},
}};

// The error itself and at most three underlying errors below it.
constexpr int maximumNestedLevels = 4;

std::optional<FileProblem> lookUp(const auto& table, std::int64_t code) {
    for (const auto& [candidate, problem] : table)
        if (candidate == code) return problem;
    return std::nullopt;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of the first "<prefix><digits>" in the message, or nothing.
std::optional<std::string_view> digitsAfterFirst(std::string_view message,
                                                 std::string_view prefix) {
    for (auto at = message.find(prefix); at != std::string_view::npos;
         at = message.find(prefix, at + 1)) {
        const auto start = at + prefix.size();
        auto end = start;
        while (end < message.size() && isDigit(message[end])) ++end;
        if (end > start) return message.substr(start, end - start);
    }
    return std::nullopt;
}

template <class Integer>
std::optional<Integer> decimal(std::string_view digits) {
    Integer value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<FileProblem> classifyLevel(const std::exception& error, int level) {
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        const auto& category = system->code().category();
        if (category == std::generic_category() || category == std::system_category())
            if (const auto problem = fileProblemForErrorNumber(system->code().value()))
                return problem;
    }
    if (level + 1 >= maximumNestedLevels) return std::nullopt;
    const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
    if (nested == nullptr || nested->nested_ptr() == nullptr) return std::nullopt;
    try {
        std::rethrow_exception(nested->nested_ptr());
    } catch (const std::exception& underlying) {
        return classifyLevel(underlying, level + 1);
    } catch (...) {
        return std::nullopt; // not an error object: the walk ends here
    }
}

} // namespace

std::optional<FileProblem> fileProblemForErrorNumber(std::int32_t errorNumber) {
    return lookUp(errorNumberProblems, errorNumber);
}

std::optional<FileProblem> classifyFileProblem(std::string_view domain, std::int64_t code) {
    if (domain == posixErrorDomain) {
        // A number outside the 32-bit range is no C error number at all.
        if (code < INT32_MIN || code > INT32_MAX) return std::nullopt;
        return fileProblemForErrorNumber(static_cast<std::int32_t>(code));
    }
    if (domain == cocoaErrorDomain) return lookUp(cocoaCodeProblems, code);
    return std::nullopt;
}

std::optional<FileProblem> classifyFileProblemMessage(std::string_view message) {
    if (const auto digits = digitsAfterFirst(message, "errno "))
        if (const auto number = decimal<std::int32_t>(*digits))
            if (const auto problem = fileProblemForErrorNumber(*number)) return problem;
    if (const auto digits = digitsAfterFirst(message, "NSCocoaErrorDomain Code="))
        if (const auto code = decimal<std::int64_t>(*digits))
            if (const auto problem = lookUp(cocoaCodeProblems, *code)) return problem;

    std::string lowered(message);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& [phrase, problem] : phraseProblems)
        if (lowered.find(phrase) != std::string::npos) return problem;
    return std::nullopt;
}

std::optional<FileProblem> classifyFileProblem(const std::exception& error) {
    // A VornError's message already carries the error number when there was one.
    if (const auto* vornError = dynamic_cast<const VornError*>(&error))
        return classifyFileProblemMessage(vornError->message());
    if (const auto problem = classifyLevel(error, 0)) return problem;
    return classifyFileProblemMessage(error.what());
}

} // namespace vorn
