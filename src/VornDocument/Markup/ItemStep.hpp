#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/Position.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace vorn {

class JSONReader;

// The payload of a numbered step badge (type "step"), with an optional leader line to a
// second position. An automatic step's number is rewritten when the document renumbers its
// steps; a hand-numbered one keeps it. No range is checked here: a number below 1 is the
// document validation's to report. A plain value.
struct ItemStep {
    Position at;                      // centre of the badge
    std::int64_t number = 0;          // what the badge shows
    bool isAutoNumbered = false;      // JSON key "auto"
    std::optional<Position> target{}; // end of the leader line
    double rotation = 0;              // degrees, clockwise on screen, about the badge centre

    bool operator==(const ItemStep&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object. The number is always written, and an
    // automatic step carries "auto": true, so that both read back as they were.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys. Without
    // "auto", a step is automatic exactly when it has no number.
    static ItemStep fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemStep> {
    std::size_t operator()(const vorn::ItemStep& step) const noexcept;
};
