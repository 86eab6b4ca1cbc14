#include "VornCore/Files/FileProblem.hpp"

#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace vorn {
namespace {

using Problem = std::optional<FileProblem>;

TEST(FileProblemTest, RawValuesRoundTripInDeclarationOrder) {
    EXPECT_EQ(rawValue(FileProblem::diskFull), "disk_full");
    EXPECT_EQ(rawValue(FileProblem::notWritable), "not_writable");
    EXPECT_EQ(rawValue(FileProblem::missing), "missing");
    for (const auto& [problem, raw] : fileProblemRawValues)
        EXPECT_EQ(fileProblemFromRawValue(raw), problem);
    EXPECT_EQ(fileProblemFromRawValue("Missing"), std::nullopt);
    EXPECT_EQ(fileProblemRawValues[0].first, FileProblem::diskFull);
}

TEST(FileProblemTest, ClassifiesDomainsAndCodes) {
    const struct Case {
        std::string_view domain;
        std::int64_t code;
        Problem problem;
    } cases[] = {
        {posixErrorDomain, EPERM, FileProblem::notWritable},
        {posixErrorDomain, EACCES, FileProblem::notWritable},
        {posixErrorDomain, EROFS, FileProblem::notWritable},
        {posixErrorDomain, ENOENT, FileProblem::missing},
        {posixErrorDomain, ENOSPC, FileProblem::diskFull},
        {posixErrorDomain, EDQUOT, FileProblem::diskFull},
        {posixErrorDomain, EEXIST, std::nullopt},
        {posixErrorDomain, 0x1'0000'000DLL, std::nullopt}, // 13 beyond the 32-bit range
        {cocoaErrorDomain, 4, FileProblem::missing},
        {cocoaErrorDomain, 260, FileProblem::missing},
        {cocoaErrorDomain, 257, FileProblem::notWritable},
        {cocoaErrorDomain, 513, FileProblem::notWritable},
        {cocoaErrorDomain, 642, FileProblem::notWritable},
        {cocoaErrorDomain, 640, FileProblem::diskFull},
        {cocoaErrorDomain, 512, std::nullopt},
        {cocoaErrorDomain, ENOENT, std::nullopt},
        {"SomeOtherDomain", ENOSPC, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.domain << " " << c.code);
        EXPECT_EQ(classifyFileProblem(c.domain, c.code), c.problem);
    }
}

TEST(FileProblemTest, ClassifiesMessages) {
    const struct Case {
        const char* message;
        Problem problem;
    } cases[] = {
        {"write /a failed: Whatever (errno 28)", FileProblem::diskFull},
        {"errno 2", FileProblem::missing},
        // An unknown or oversized number lets the later steps decide.
        {"errno 9999 and no space left on device", FileProblem::diskFull},
        {"errno 99999999999 then permission denied", FileProblem::notWritable},
        // Only the first "errno N" counts.
        {"errno 17, errno 13", std::nullopt},
        {"errno x errno 13", FileProblem::notWritable},
        {"The file couldn't be saved. NSCocoaErrorDomain Code=640", FileProblem::diskFull},
        {"NSCocoaErrorDomain Code=260 but permission denied", FileProblem::missing},
        {"NSCocoaErrorDomain Code=512", std::nullopt},
        {"There isn\u2019t enough space on the disk", FileProblem::diskFull},
        {"There isn't enough space", FileProblem::diskFull},
        {"Disc quota exceeded", FileProblem::diskFull},
        {"Disk quota exceeded", FileProblem::diskFull},
        {"not enough space", FileProblem::diskFull},
        {"You don\u2019t have permission to save the file", FileProblem::notWritable},
        {"You don't have permission", FileProblem::notWritable},
        {"Permission Denied", FileProblem::notWritable},
        {"OPERATION NOT PERMITTED", FileProblem::notWritable},
        {"Read-only file system", FileProblem::notWritable},
        {"No such file or directory", FileProblem::missing},
        // The phrase table is searched in its order, not the message's.
        {"no such file or directory; permission denied", FileProblem::notWritable},
        {"The operation could not be completed", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(classifyFileProblemMessage(c.message), c.problem);
    }
}

TEST(FileProblemTest, ClassifiesVornErrorsByTheirMessageOnly) {
    EXPECT_EQ(classifyFileProblem(VornError::posix(ENOSPC, "write", "/tmp/x")),
              FileProblem::diskFull);
    EXPECT_EQ(classifyFileProblem(VornError::posix(EDQUOT, "write")), FileProblem::diskFull);
    EXPECT_EQ(classifyFileProblem(VornError::posix(EROFS, "open", "/media/cd/x")),
              FileProblem::notWritable);
    EXPECT_EQ(classifyFileProblem(VornError::io("errno 9999 and no space left on device")),
              FileProblem::diskFull);
    // The code does not decide, the message does.
    EXPECT_EQ(classifyFileProblem(VornError::permissionDenied("Screen recording is off")),
              std::nullopt);
}

// Throws `innermost` wrapped in `wrappers` levels of neutral errors, and returns what the
// outermost one classifies as.
Problem classifyNested(const std::exception_ptr& innermost, int wrappers,
                       const char* topMessage = "Could not save") {
    std::exception_ptr current = innermost;
    for (int level = 0; level < wrappers; ++level) {
        try {
            try {
                std::rethrow_exception(current);
            } catch (...) {
                std::throw_with_nested(
                    std::runtime_error(level + 1 == wrappers ? topMessage : "Inner step failed"));
            }
        } catch (...) {
            current = std::current_exception();
        }
    }
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& error) {
        return classifyFileProblem(error);
    }
}

TEST(FileProblemTest, ClassifiesSystemErrorsThroughNestedLevels) {
    const auto denied =
        std::make_exception_ptr(std::system_error(EACCES, std::generic_category(), "open"));
    const auto full = std::make_exception_ptr(
        std::filesystem::filesystem_error("copy", std::error_code(ENOSPC, std::system_category())));
    const auto other =
        std::make_exception_ptr(std::system_error(ENOENT, std::iostream_category(), "stream"));
    const auto notAnError = std::make_exception_ptr(42);

    EXPECT_EQ(classifyNested(denied, 0), FileProblem::notWritable);
    EXPECT_EQ(classifyNested(full, 0), FileProblem::diskFull);
    EXPECT_EQ(classifyNested(denied, 1), FileProblem::notWritable);
    EXPECT_EQ(classifyNested(denied, 3), FileProblem::notWritable); // fourth level
    // Five levels deep is past the walk: the top error's text decides.
    EXPECT_EQ(classifyNested(denied, 4), std::nullopt);
    EXPECT_EQ(classifyNested(denied, 4, "Could not save: no such file or directory"),
              FileProblem::missing);
    // Another category is another domain: its number means nothing here.
    EXPECT_EQ(classifyNested(other, 1), std::nullopt);
    EXPECT_EQ(classifyNested(notAnError, 1), std::nullopt);
    EXPECT_EQ(classifyNested(notAnError, 1, "Permission denied"), FileProblem::notWritable);
}

} // namespace
} // namespace vorn
