#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace vorn {

// JSON text of a tree as nlohmann writes it: one line for a negative `indent`, otherwise that
// many spaces per level. A text value that is not UTF-8 has no JSON form, and writing it anyway
// would leave a file no reader accepts, so it fails before anything is written:
// invalid_argument "cannot write JSON text: invalid UTF-8 byte at index 3: 0xFF".
std::string writeJSONText(const nlohmann::ordered_json& value, int indent = -1);
std::string writeJSONText(const nlohmann::json& value, int indent = -1);

} // namespace vorn
