#pragma once

#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Accessibility/UINode.hpp"
#include "VornCore/Capture/WindowInfo.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

class JSONReader;

// The params of "ui_tree": which window's accessibility tree to read, and how much of it. The
// handler applies the defaults and limits and chooses the window.
struct UITreeParams {
    std::optional<std::uint32_t> windowID = std::nullopt;
    std::optional<std::string> bundleIdentifier = std::nullopt;
    std::optional<std::int32_t> processID = std::nullopt;
    std::optional<std::int64_t> maxDepth = std::nullopt;
    std::optional<bool> includeHidden = std::nullopt;
    std::optional<std::int64_t> maxNodes = std::nullopt;

    bool operator==(const UITreeParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static UITreeParams fromJSON(const JSONReader& in);
};

struct UITreeResult {
    // Absent when a process's front window was read because none of its listed windows matched.
    std::optional<WindowInfo> window = std::nullopt;
    UINode root{.role = ""};
    bool truncated = false; // the reader stopped before the whole tree was read

    bool operator==(const UITreeResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static UITreeResult fromJSON(const JSONReader& in);
};

namespace Methods {
struct UITree {
    using Params = UITreeParams;
    using Result = UITreeResult;
    static constexpr AutomationMethod method = AutomationMethod::uiTree;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<UITreeParams> = true;
template <>
inline constexpr bool isWireMessage<UITreeResult> = true;

} // namespace vorn
