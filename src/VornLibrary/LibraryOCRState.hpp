#pragma once

#include "VornCore/JSON/JSONCodingTraits.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string_view>

namespace vorn {

// Where text recognition of a Library item stands; stored in item.ocr_state, and written in
// JSON, as its raw string. pending is the column's default and what the recognition queue
// looks for.
enum class LibraryOCRState { pending, done, failed, skipped };

// Every case, in declaration order.
inline constexpr std::array<LibraryOCRState, 4> allLibraryOCRStates{
    LibraryOCRState::pending, LibraryOCRState::done, LibraryOCRState::failed,
    LibraryOCRState::skipped};

std::string_view rawValue(LibraryOCRState state);
std::optional<LibraryOCRState> libraryOCRStateFromRawValue(std::string_view raw);

// Reading refuses any other string (invalid_argument naming the path); the database reader
// has its own, tolerant rule.
template <>
struct JSONDecoding<LibraryOCRState> {
    static LibraryOCRState fromJSON(const JSONReader& in);
};

template <>
struct JSONEncoding<LibraryOCRState> {
    static nlohmann::ordered_json toJSON(LibraryOCRState state);
};

} // namespace vorn
