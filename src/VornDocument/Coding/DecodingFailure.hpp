#pragma once

#include "VornCore/JSON/JSONDecodingError.hpp"
#include "VornCore/VornError.hpp"

#include <exception>
#include <string>
#include <string_view>

namespace vorn {

// A coding path as the document format's messages show it: "items[3].style", "[0].kind", and
// "(root)" for the empty path. A member named "Index <n>" reads as the position [n].
std::string describe(const JSONPath& codingPath);

// Turns a failure caught while reading a whole document or input into the one VornError
// reported at that boundary, with the given code and a message "<what>: at <path>: <detail>":
//   key not found     "<what>: at items[3].kind: required field 'kind' is missing"
//   type mismatch     "<what>: at <path>: expected a number but found a string instead<hint>"
//   value not found   "<what>: at <path>: missing a number value" ("missing value" when the
//                     wanted type is not one JSON type)
//   data corrupted    "<what>: at <path>: <problem>"
// Any other VornError comes back unchanged, code and all; any other exception becomes
// "<what>: <its text>". Use it as `catch (...) { throw vornError(std::current_exception(), …); }`.
VornError vornError(const std::exception_ptr& failure, const VornError::Code& code,
                    std::string_view what);

// The reminder of the accepted shapes that a type mismatch at a member of this name gets: the
// position members (at, from, to, tail, target, control) and the region members (rect, source,
// display, crop); empty for any other name. Compared exactly, case and all.
std::string shapeHint(std::string_view memberName);

} // namespace vorn
