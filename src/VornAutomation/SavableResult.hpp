#pragma once

#include <concepts>
#include <optional>
#include <string>

namespace vorn {

// A result that can name the one file a requested saved copy ("saveTo") is made from, or say
// why there is none. The facts are read from the typed result before it is encoded, so the copy
// never depends on the result's bytes.
template <class T>
concept SavableResult = requires(const T& result) {
    { result.saveCopySourcePath() } -> std::convertible_to<std::optional<std::string>>;
};

template <SavableResult T>
std::optional<std::string> saveCopySourcePath(const T& result) {
    return result.saveCopySourcePath();
}

// Absent unless the result type states a reason.
template <SavableResult T>
std::optional<std::string> saveCopySkippedReason(const T& result) {
    if constexpr (requires { result.saveCopySkippedReason(); })
        return result.saveCopySkippedReason();
    else
        return std::nullopt;
}

} // namespace vorn
