#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace vorn {

// Where a capture of a web page came from, as the Library keeps it beside the item. A plain
// value.
struct LibraryWebSource {
    std::string url; // the address asked for
    std::optional<std::string> finalURL{};
    std::optional<std::string> host{}; // as written at capture time, without a leading "www."
    std::optional<std::string> title{};
    std::optional<std::string> device{};
    std::optional<std::string> colorScheme{};
    Date capturedAt{};

    bool operator==(const LibraryWebSource&) const = default;
};

} // namespace vorn

template <>
struct std::hash<vorn::LibraryWebSource> {
    std::size_t operator()(const vorn::LibraryWebSource& source) const noexcept;
};
