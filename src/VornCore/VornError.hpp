#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class JSONReader;

// The one error value of the system. Thrown as an exception, kept in service state, sent to
// agents as {"code","message","reason"}. A plain value: copy it and send it to any thread.
class VornError : public std::exception {
public:
    // A stable snake_case string that programs branch on. Any string makes a code, so a
    // subsystem may add codes of its own beside the shared constants below.
    class Code {
    public:
        Code(std::string rawValue)
            : m_rawValue(std::move(rawValue)) {}             // NOLINT: implicit by design
        Code(const char* rawValue) : m_rawValue(rawValue) {} // NOLINT: implicit by design

        const std::string& rawValue() const { return m_rawValue; }
        bool operator==(const Code&) const = default;

        static const Code invalidArgument;
        static const Code internalError;
        static const Code unsupported;
        static const Code ioError;
        static const Code timeout;
        static const Code cancelledByUser;
        static const Code permissionDenied;
        static const Code displayNotFound;
        static const Code windowNotFound;
        static const Code consentRequired;
        static const Code consentDenied;
        static const Code excludedByPolicy;
        static const Code anchorNotResolved;
        static const Code appNotRunning;
        static const Code appUnavailable;
        static const Code screenUnavailable;
        static const Code notFound;
        static const Code conflict;
        static const Code clipboardOff;
        static const Code rateLimited;
        static const Code reviewCancelled;
        static const Code notAvailable;
        static const Code shareNotConfigured;
        static const Code uploadFailed;
        static const Code noSelection;
        static const Code deviceNotFound;
        static const Code deviceUnavailable;
        static const Code noSubjectFound;
        static const Code imageEncodeFailed;
        static const Code imageDecodeFailed;
        static const Code busy;

    private:
        std::string m_rawValue;
    };

    VornError(Code code, std::string message, std::optional<std::string> reason = std::nullopt);

    const Code& code() const { return m_code; }
    const std::string& message() const { return m_message; }
    const std::optional<std::string>& reason() const { return m_reason; }

    // The message alone: what a person is shown.
    const char* what() const noexcept override { return m_message.c_str(); }
    // "code: message"; the reason never appears here.
    std::string description() const;

    bool operator==(const VornError& other) const;

    // A VornError comes back unchanged; anything else becomes internal_error with its text.
    static VornError wrapping(const std::exception& error);
    static VornError wrapping(const std::exception_ptr& error);

    static VornError invalidArgument(std::string message);
    static VornError io(std::string message, const std::exception* underlying = nullptr);
    // "<operation>[ <path>] failed: <strerror> (errno <n>)"; the file-problem classification
    // reads the errno part back, so its form is fixed.
    static VornError posix(int errorNumber, std::string_view operation,
                           std::optional<std::string_view> path = std::nullopt);
    static VornError imageEncodeFailed(std::string message);
    static VornError imageDecodeFailed(std::string message);
    static VornError internalError(std::string message);
    static VornError unsupported(std::string message);
    static VornError timeout(std::string message);
    static VornError cancelledByUser(std::string message);
    static VornError permissionDenied(std::string message);
    static VornError displayNotFound(std::uint32_t id);
    static VornError windowNotFound(std::uint32_t id);

    nlohmann::ordered_json toJSON() const;
    static VornError fromJSON(const JSONReader& in);

private:
    Code m_code;
    std::string m_message;
    std::optional<std::string> m_reason;
};

} // namespace vorn

template <>
struct std::hash<vorn::VornError::Code> {
    std::size_t operator()(const vorn::VornError::Code& code) const noexcept {
        return std::hash<std::string>{}(code.rawValue());
    }
};

template <>
struct std::hash<vorn::VornError> {
    std::size_t operator()(const vorn::VornError& error) const noexcept;
};
