#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// The member names a type reads (a payload's `fieldNames`, a canvas's keys).
using FieldNames = std::set<std::string, std::less<>>;

// Gives a sentence, without its final full stop, on where an unknown member belongs, or
// nothing to fall back on a "did you mean" suggestion.
using UnknownKeyExplanation = std::function<std::optional<std::string>(std::string_view)>;

// In lenient reading, refuses an object holding members outside `allowed`; in strict reading
// it returns at once, since stored files may carry members a newer build added. Call it before
// reading any member. Every unknown member is named in one data-corrupted failure at the
// object's own path, for example "unknown fields 'crop', 'widh' for canvas ('crop': crop goes
// at the top level of the spec, next to canvas, not inside it. did you mean 'width' for
// 'widh'?); allowed: background, border, …". Each unknown name gets the explanation when there
// is one (an explanation already given for an earlier name is not repeated), else the closest
// of `allowed` followed by `alsoSuggest`. A value that is not an object must be one.
void rejectUnknownKeys(const JSONReader& in, const FieldNames& allowed, std::string_view context,
                       const std::vector<std::string>& alsoSuggest = {},
                       const UnknownKeyExplanation& explain = {});

} // namespace vorn
