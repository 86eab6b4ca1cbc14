#pragma once

#include "VornAutomation/WireMessageHash.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace vorn {

class JSONReader;

// A request's "saveTo": also write a copy of the result's file here, an absolute path naming
// the file to write or an existing folder. Only JSON types are checked when reading; where a
// copy may go is decided by the save-copy policy.
struct SaveCopyRequest {
    std::string path{};
    std::optional<bool> overwrite = std::nullopt; // absent counts as false

    bool operator==(const SaveCopyRequest&) const = default;
    nlohmann::ordered_json toJSON() const;
    static SaveCopyRequest fromJSON(const JSONReader& in);
};

// A result's "savedTo": what became of the copy asked for with "saveTo". A copy that failed
// after the method succeeded is reported here rather than failing the request.
struct SavedCopy {
    std::optional<std::string> path = std::nullopt; // absent when nothing was written
    std::string folder{};
    std::optional<bool> overwritten = std::nullopt;
    std::optional<std::string> skippedReason = std::nullopt;
    std::optional<std::string> errorCode = std::nullopt;
    std::optional<std::string> errorMessage = std::nullopt;

    bool operator==(const SavedCopy&) const = default;
    nlohmann::ordered_json toJSON() const;
    static SavedCopy fromJSON(const JSONReader& in);
};

template <>
inline constexpr bool isWireMessage<SaveCopyRequest> = true;
template <>
inline constexpr bool isWireMessage<SavedCopy> = true;

} // namespace vorn
