#pragma once

#include "VornCore/JSON/JSONCodingTraits.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string_view>

namespace vorn {

// What a Library item is; stored in item.kind, and written in JSON, as its raw string.
enum class LibraryItemKind { screenshot, recording, gif, document };

// Every case, in declaration order.
inline constexpr std::array<LibraryItemKind, 4> allLibraryItemKinds{
    LibraryItemKind::screenshot, LibraryItemKind::recording, LibraryItemKind::gif,
    LibraryItemKind::document};

std::string_view rawValue(LibraryItemKind kind);
std::optional<LibraryItemKind> libraryItemKindFromRawValue(std::string_view raw);

// Reading refuses any other string (invalid_argument naming the path); the database reader
// has its own, tolerant rule.
template <>
struct JSONDecoding<LibraryItemKind> {
    static LibraryItemKind fromJSON(const JSONReader& in);
};

template <>
struct JSONEncoding<LibraryItemKind> {
    static nlohmann::ordered_json toJSON(LibraryItemKind kind);
};

} // namespace vorn
