#pragma once

#include "VornAutomation/AuditableResult.hpp"
#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/CombineSource.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// The params of "remove_background". The word lists are also what the command line and the
// MCP tool offer.
struct RemoveBackgroundParams {
    static constexpr std::array<std::string_view, 3> methods{"auto", "subject", "color"};
    static constexpr std::array<std::string_view, 2> edges{"soft", "sharp"};
    static constexpr double maximumTolerance = 0.5;

    CombineSource source{};
    std::optional<std::string> method = std::nullopt; // absent: auto
    std::optional<std::string> edge = std::nullopt;   // absent: the remover chooses
    std::optional<double> tolerance = std::nullopt;
    std::optional<bool> trim = std::nullopt; // absent: true

    // Throws invalid_argument for the first fault: source, method, edge, tolerance.
    void validate() const;

    bool operator==(const RemoveBackgroundParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static RemoveBackgroundParams fromJSON(const JSONReader& in);
};

struct RemoveBackgroundResult {
    std::string path;
    std::string methodUsed; // "subject", "color" or "transparent"
    std::int64_t objects = 0;
    double coverage = 0;
    PixelRect bounds{};
    std::string note;
    std::vector<std::string> warnings{};
    PixelSize outputSize{};

    std::optional<std::string> auditOutputPath() const { return path; }

    bool operator==(const RemoveBackgroundResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static RemoveBackgroundResult fromJSON(const JSONReader& in);
};

static_assert(AuditableResult<RemoveBackgroundResult>);

namespace Methods {
struct RemoveBackground {
    using Params = RemoveBackgroundParams;
    using Result = RemoveBackgroundResult;
    static constexpr AutomationMethod method = AutomationMethod::removeBackground;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<RemoveBackgroundParams> = true;
template <>
inline constexpr bool isWireMessage<RemoveBackgroundResult> = true;

} // namespace vorn
