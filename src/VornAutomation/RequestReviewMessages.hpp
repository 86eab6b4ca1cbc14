#pragma once

#include "VornAutomation/AuditableResult.hpp"
#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/ImageResult.hpp"
#include "VornAutomation/ImageSource.hpp"
#include "VornAutomation/TargetSpec.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Image/ImageFormat.hpp"
#include "VornCore/JSON/JSONValue.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// The params of "request_review": the user marks up an image in the editor and sends it back.
struct RequestReviewParams {
    static constexpr double maximumTimeoutSeconds = 3600;
    static constexpr double defaultTimeoutSeconds = 300;
    static constexpr std::size_t maximumPromptLength = 500; // user-perceived characters
    static constexpr std::int64_t minimumSpecMaxDimension = 16;
    static constexpr std::int64_t maximumSpecMaxDimension = 8192;

    ImageSource source{};
    std::optional<std::string> prompt = std::nullopt;
    std::optional<JSONValue> document = std::nullopt; // starting markup, as annotate takes it
    std::optional<double> timeoutSeconds = std::nullopt;
    std::optional<bool> inlineImage = std::nullopt; // "inline" on the wire
    std::optional<ImageFormat> format = std::nullopt;
    std::optional<PixelSize> specPixelSize = std::nullopt;
    std::optional<std::int64_t> specMaxDimension = std::nullopt;
    std::optional<bool> target = std::nullopt;
    std::optional<TargetItems> targetItems = std::nullopt; // the route reads absent as user

    double effectiveTimeoutSeconds() const {
        return timeoutSeconds.value_or(defaultTimeoutSeconds);
    }

    // Throws for the first fault: the source's own, then invalid_argument for a value out of
    // range, then unsupported for a capture source that asks for an accessibility tree.
    void validate() const;

    bool operator==(const RequestReviewParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static RequestReviewParams fromJSON(const JSONReader& in);
};

// One markup item the user added, removed or changed.
struct ReviewItemChange {
    std::string id{};
    std::string kind{};
    std::optional<std::string> text = std::nullopt;
    std::optional<PixelRect> bounds = std::nullopt;

    bool operator==(const ReviewItemChange&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ReviewItemChange fromJSON(const JSONReader& in);
};

struct ReviewChanges {
    std::vector<ReviewItemChange> added{};
    std::vector<ReviewItemChange> removed{};
    std::vector<ReviewItemChange> modified{};
    bool cropChanged = false;
    bool frameChanged = false;
    std::string summary{};

    // Nothing added, removed or changed, whatever the summary says.
    bool isEmpty() const {
        return added.empty() && removed.empty() && modified.empty() && !cropChanged &&
               !frameChanged;
    }

    bool operator==(const ReviewChanges&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ReviewChanges fromJSON(const JSONReader& in);
};

// The result of "request_review". The audit names the edited package, not the flattened image.
struct RequestReviewResult {
    ImageResult image;
    std::string documentPath{};
    std::optional<JSONValue> document = std::nullopt;
    std::vector<std::string> notes{}; // written even when empty
    std::optional<ReviewChanges> changes = std::nullopt;
    std::optional<TargetSpec> target = std::nullopt;
    std::optional<std::string> targetError = std::nullopt;

    std::optional<std::string> auditOutputPath() const { return documentPath; }

    bool operator==(const RequestReviewResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static RequestReviewResult fromJSON(const JSONReader& in);
};

static_assert(AuditableResult<RequestReviewResult>);

namespace Methods {
struct RequestReview {
    using Params = RequestReviewParams;
    using Result = RequestReviewResult;
    static constexpr AutomationMethod method = AutomationMethod::requestReview;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<RequestReviewParams> = true;
template <>
inline constexpr bool isWireMessage<ReviewItemChange> = true;
template <>
inline constexpr bool isWireMessage<ReviewChanges> = true;
template <>
inline constexpr bool isWireMessage<RequestReviewResult> = true;

} // namespace vorn
