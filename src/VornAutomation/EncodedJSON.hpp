#pragma once

#include "VornAutomation/AuditableResult.hpp"
#include "VornAutomation/SavableResult.hpp"
#include "VornAutomation/WireCoding.hpp"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vorn {

// Results that also count what they hold, or say why no copy of them can be saved.
template <class T>
concept CountedAuditableResult = AuditableResult<T> && requires(const T& result) {
    { result.auditResultCount() } -> std::convertible_to<std::optional<std::int64_t>>;
};

template <class T>
concept SkippableSavableResult = SavableResult<T> && requires(const T& result) {
    { result.saveCopySkippedReason() } -> std::convertible_to<std::optional<std::string>>;
};

// A method's result encoded once, with the facts the audit log and the saved copy need, read
// from the typed value before it became bytes. The bytes are shared between copies and never
// change, so a result of many megabytes travels to the socket without being copied or parsed
// again. A plain value: copy it to any thread.
class EncodedJSON {
public:
    // Throws the wire encoder's error (invalid_argument for a non-finite number).
    template <class T>
    static EncodedJSON encoding(const T& value) {
        EncodedJSON out(WireCoding::encode(value));
        if constexpr (AuditableResult<T>) out.auditOutputPath = value.auditOutputPath();
        if constexpr (CountedAuditableResult<T>) out.auditResultCount = value.auditResultCount();
        if constexpr (SavableResult<T>) out.saveCopySourcePath = value.saveCopySourcePath();
        if constexpr (SkippableSavableResult<T>)
            out.saveCopySkippedReason = value.saveCopySkippedReason();
        return out;
    }

    // Bytes already encoded by the wire encoder.
    explicit EncodedJSON(std::string data)
        : m_data(std::make_shared<const std::string>(std::move(data))) {}

    const std::string& data() const { return *m_data; }

    template <class T>
    T decode() const {
        return WireCoding::decode<T>(data());
    }

    std::optional<std::string> auditOutputPath;
    std::optional<std::int64_t> auditResultCount;
    std::optional<std::string> saveCopySourcePath;
    std::optional<std::string> saveCopySkippedReason;

    bool operator==(const EncodedJSON& other) const {
        return data() == other.data() && auditOutputPath == other.auditOutputPath &&
               auditResultCount == other.auditResultCount &&
               saveCopySourcePath == other.saveCopySourcePath &&
               saveCopySkippedReason == other.saveCopySkippedReason;
    }

private:
    std::shared_ptr<const std::string> m_data;
};

} // namespace vorn

template <>
struct std::hash<vorn::EncodedJSON> {
    std::size_t operator()(const vorn::EncodedJSON& value) const noexcept;
};
