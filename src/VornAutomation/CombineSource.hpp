#pragma once

#include "VornAutomation/CompareParams.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class JSONReader;

// An existing image named by a capture id, a path or a Library item id: the inputs of combine,
// beautify and convert. A bare JSON string is sorted into one of the three by its form, so an
// agent can pass whatever it was handed; an object is taken as written.
struct CombineSource {
    std::optional<std::string> captureID = std::nullopt;
    std::optional<std::string> path = std::nullopt;
    std::optional<std::string> itemID = std::nullopt;

    // Trims spaces and tabs; then "/…" or "~…" is a path, a UUID an item id, anything else (the
    // empty text too) a capture id. A "~" is kept: callers that accept it expand it first.
    static CombineSource fromText(std::string_view text);

    CompareSource compareSource() const;
    // Named "sources[index]" in the messages that carry a name.
    void validate(std::size_t index) const;

    bool operator==(const CombineSource&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CombineSource fromJSON(const JSONReader& in);
};

template <>
inline constexpr bool isWireMessage<CombineSource> = true;

} // namespace vorn
