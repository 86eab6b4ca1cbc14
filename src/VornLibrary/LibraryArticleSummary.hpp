#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vorn {

// What a Library cell shows of an article item. A plain value.
struct LibraryArticleSummary {
    std::optional<std::string> sourceApp{};
    std::optional<std::string> title{};
    std::int64_t wordCount = 0;

    bool operator==(const LibraryArticleSummary&) const = default;
};

} // namespace vorn

template <>
struct std::hash<vorn::LibraryArticleSummary> {
    std::size_t operator()(const vorn::LibraryArticleSummary& summary) const noexcept;
};
