#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// Free metadata of a document. A plain value; empty when nothing is set.
struct DocumentMetadata {
    std::optional<std::string> title{}; // an empty title is still a title
    std::vector<std::string> tags{};
    std::optional<Date> createdAt{};
    std::optional<Date> modifiedAt{};
    // The Library item this document is, in the upper-case 8-4-4-4-12 form.
    std::optional<std::string> artifactID{};
    std::optional<std::string> note{};

    bool isEmpty() const;

    bool operator==(const DocumentMetadata&) const = default;

    // The upper-case form of a UUID text of 36 hexadecimal digits and hyphens (8-4-4-4-12), in
    // either case; nothing for any other text.
    static std::optional<std::string> normalizedUUID(std::string_view text);

    // Each member only when present; tags only when not empty.
    nlohmann::ordered_json toJSON() const;
    // Lenient reading refuses unknown members; strict reading ignores them.
    static DocumentMetadata fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::DocumentMetadata> {
    std::size_t operator()(const vorn::DocumentMetadata& metadata) const noexcept;
};
