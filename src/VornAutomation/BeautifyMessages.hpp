#pragma once

#include "VornAutomation/AuditableResult.hpp"
#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/CombineSource.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/JSON/JSONValue.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// The params of "beautify": each source framed on its own. `beautify`, `watermark` and
// `removeBackground` read any JSON; validate() refuses the forms that mean nothing.
struct BeautifyParams {
    static constexpr std::size_t maxSources = 24;

    std::vector<CombineSource> sources{};
    std::optional<std::string> look = std::nullopt;
    std::optional<JSONValue> beautify = std::nullopt;
    std::optional<std::string> size = std::nullopt;
    std::optional<JSONValue> watermark = std::nullopt;
    std::optional<JSONValue> removeBackground = std::nullopt;

    // Throws invalid_argument for the first fault. Opens no file and looks nothing up.
    void validate() const;

    // The object form of a beautify spec value that these params stand for; the markup spec
    // reader turns it into a BeautifySpec.
    JSONValue specValue() const;

    bool operator==(const BeautifyParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static BeautifyParams fromJSON(const JSONReader& in);
};

struct BeautifiedFile {
    std::string path;
    PixelSize outputSize{};
    double scaleApplied = 1; // rounded to three decimals by the app
    std::optional<std::string> look = std::nullopt;
    std::vector<std::string> warnings{};
    std::int64_t source = 0; // index into the request's sources

    bool operator==(const BeautifiedFile&) const = default;
    nlohmann::ordered_json toJSON() const;
    static BeautifiedFile fromJSON(const JSONReader& in);
};

struct BeautifyResult {
    std::vector<BeautifiedFile> files{};

    std::optional<std::string> auditOutputPath() const;

    bool operator==(const BeautifyResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static BeautifyResult fromJSON(const JSONReader& in);
};

static_assert(AuditableResult<BeautifyResult>);

// The params of "beautify_looks_list": none, and whatever arrives is accepted.
struct BeautifyLooksListParams {
    bool operator==(const BeautifyLooksListParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static BeautifyLooksListParams fromJSON(const JSONReader& in);
};

struct BeautifyLookSummary {
    std::string name; // empty for a look without a name
    bool isDefault = false;
    bool onCapture = false;
    JSONValue beautify; // the object form, ready to send back as `beautify`

    bool operator==(const BeautifyLookSummary&) const = default;
    nlohmann::ordered_json toJSON() const;
    static BeautifyLookSummary fromJSON(const JSONReader& in);
};

struct BeautifyLooksListResult {
    std::vector<BeautifyLookSummary> looks{};
    bool beautifiesNewCaptures = false;

    bool operator==(const BeautifyLooksListResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static BeautifyLooksListResult fromJSON(const JSONReader& in);
};

namespace Methods {
struct Beautify {
    using Params = BeautifyParams;
    using Result = BeautifyResult;
    static constexpr AutomationMethod method = AutomationMethod::beautify;
};
struct BeautifyLooksList {
    using Params = BeautifyLooksListParams;
    using Result = BeautifyLooksListResult;
    static constexpr AutomationMethod method = AutomationMethod::beautifyLooksList;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<BeautifyParams> = true;
template <>
inline constexpr bool isWireMessage<BeautifiedFile> = true;
template <>
inline constexpr bool isWireMessage<BeautifyResult> = true;
template <>
inline constexpr bool isWireMessage<BeautifyLooksListParams> = true;
template <>
inline constexpr bool isWireMessage<BeautifyLookSummary> = true;
template <>
inline constexpr bool isWireMessage<BeautifyLooksListResult> = true;

} // namespace vorn
