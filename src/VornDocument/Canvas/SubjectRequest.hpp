#pragma once

#include "VornDocument/Canvas/CanvasSubject.hpp"
#include "VornDocument/Canvas/SubjectChoice.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// A request to lift the subject off its background, or to restore the background, as a
// person, an agent or the command line asks for it. A plain value.
struct SubjectRequest {
    bool isEnabled = true;
    SubjectChoice method = SubjectChoice::automatic;
    std::optional<CanvasSubject::Edge> edge = {}; // absent: the method's default edge
    std::optional<double> tolerance = {};         // absent: CanvasSubject::defaultTolerance
    bool trim = true;                             // crop to the subject plus a 2% margin

    bool operator==(const SubjectRequest&) const = default;

    // Restore the background.
    static SubjectRequest off();

    // The object keys.
    static const FieldNames& fieldNames();
    // Other spellings of the object keys ("mode", "threshold", "crop"…), each to the key it
    // stands for; the spec reader renames them before decoding.
    static const std::map<std::string, std::string>& synonyms();

    // The shortest form that keeps the value: false, a bare method name, or an object.
    nlohmann::ordered_json toJSON() const;
    // null, a Boolean, a method word or an "off" word, or an object. A lenient reader also
    // takes a tolerance above 1 as a percentage and refuses unknown object keys.
    static SubjectRequest fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::SubjectRequest> {
    std::size_t operator()(const vorn::SubjectRequest& request) const noexcept;
};
