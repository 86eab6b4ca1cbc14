#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"
#include "VornDocument/Canvas/CombineLayout.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// How a combined image was made: its sources in order (none where a source was not a Library
// item; ids are canonical upper-case UUID texts) and the layout that arranged them. A plain
// value kept beside the combined image's item.
struct CombinedLayoutRecord {
    std::vector<std::optional<std::string>> sources{};
    CombineLayout layout{};
    Date createdAt{};

    bool operator==(const CombinedLayoutRecord&) const = default;
};

} // namespace vorn

template <>
struct std::hash<vorn::CombinedLayoutRecord> {
    std::size_t operator()(const vorn::CombinedLayoutRecord& record) const noexcept;
};
