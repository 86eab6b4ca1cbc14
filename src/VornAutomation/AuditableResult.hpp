#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

// A result that states what its audit entry notes: the file it produced and, where the type
// counts something, how many results it returned.
template <class T>
concept AuditableResult = requires(const T& result) {
    { result.auditOutputPath() } -> std::convertible_to<std::optional<std::string>>;
};

template <AuditableResult T>
std::optional<std::string> auditOutputPath(const T& result) {
    return result.auditOutputPath();
}

// Absent unless the result type counts its results.
template <AuditableResult T>
std::optional<std::int64_t> auditResultCount(const T& result) {
    if constexpr (requires { result.auditResultCount(); })
        return result.auditResultCount();
    else
        return std::nullopt;
}

} // namespace vorn
