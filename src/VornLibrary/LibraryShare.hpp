#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

namespace platform {
class SQLRow;
}

// One share link the app made: what was shared, where it went, and whether it still stands.
// Refers to its item by id alone, so it outlives the item. A plain value; identity is `id`.
// Ids are canonical upper-case UUID texts; URLs are their absolute strings.
struct LibraryShare {
    enum class Kind { image, video, animation };

    std::string id;
    std::optional<std::string> itemID;
    std::string destinationID;
    std::string destinationName;
    std::string url;
    std::string fileURL;
    std::vector<std::string> keys; // the storage objects the upload wrote
    std::int64_t bytes = 0;
    Kind kind = Kind::image;
    std::optional<Date> expiresAt;
    bool encrypted = false;
    std::optional<std::string> requestedBy; // an agent client's display name
    Date createdAt{};
    std::optional<Date> revokedAt;

    bool operator==(const LibraryShare&) const = default;

    // Not revoked, and not expired: an expiry equal to `time` has passed.
    bool isLive(Date time) const;

    // A row holding the columns of the shares table, found by name. Throws io_error "A share
    // record could not be read" for a malformed id, destination id, URL, key list or kind; an
    // item id that is no UUID reads as none.
    static LibraryShare fromRow(const platform::SQLRow& row);
};

std::string_view rawValue(LibraryShare::Kind kind);

} // namespace vorn

template <>
struct std::hash<vorn::LibraryShare> {
    std::size_t operator()(const vorn::LibraryShare& share) const noexcept;
};
