#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The names between the slashes of a path, empty ones (doubled, leading or trailing slashes)
// left out: "/a//b/" gives {"a", "b"}.
inline std::vector<std::string> pathComponents(std::string_view path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) out.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

} // namespace vorn
