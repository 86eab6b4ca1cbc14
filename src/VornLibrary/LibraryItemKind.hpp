#pragma once

#include <optional>
#include <string_view>

namespace vorn {

// What a Library item is; stored in item.kind as its raw string.
enum class LibraryItemKind { screenshot, recording, gif, document };

std::string_view rawValue(LibraryItemKind kind);
std::optional<LibraryItemKind> libraryItemKindFromRawValue(std::string_view raw);

} // namespace vorn
