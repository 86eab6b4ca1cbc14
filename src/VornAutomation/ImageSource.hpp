#pragma once

#include "VornAutomation/CaptureParams.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace vorn {

class JSONReader;

// The input image of a request: exactly one of an absolute file path, a fresh capture made for
// the request, or the capture id of an image an earlier result handed out. Decoding does not
// enforce the one-of rule; validate() does, before any file is opened or capture made.
struct ImageSource {
    std::optional<std::string> path = std::nullopt;
    std::optional<CaptureParams> capture = std::nullopt;
    std::optional<std::string> captureID = std::nullopt;

    static ImageSource file(std::string path) { return {.path = std::move(path)}; }
    static ImageSource fromCapture(CaptureParams params) { return {.capture = std::move(params)}; }
    static ImageSource agentCapture(std::string id) { return {.captureID = std::move(id)}; }

    // Throws invalid_argument for the first fault: no member or more than one, a relative
    // path, a capture whose target does not resolve, or a malformed capture id. Whether the
    // file or the capture still exists is found out only when it is read.
    void validate() const;

    bool operator==(const ImageSource&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ImageSource fromJSON(const JSONReader& in);
};

template <>
inline constexpr bool isWireMessage<ImageSource> = true;

} // namespace vorn
