#include "VornLibrary/LibraryOCRState.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace vorn {

namespace {

constexpr RawValueTable<LibraryOCRState, 4> stateRawValues{{
    {LibraryOCRState::pending, "pending"},
    {LibraryOCRState::done, "done"},
    {LibraryOCRState::failed, "failed"},
    {LibraryOCRState::skipped, "skipped"},
}};

} // namespace

std::string_view rawValue(LibraryOCRState state) { return rawValueIn(stateRawValues, state); }

std::optional<LibraryOCRState> libraryOCRStateFromRawValue(std::string_view raw) {
    return caseFromRawValue(stateRawValues, raw);
}

LibraryOCRState JSONDecoding<LibraryOCRState>::fromJSON(const JSONReader& in) {
    return in.asEnum(stateRawValues);
}

nlohmann::ordered_json JSONEncoding<LibraryOCRState>::toJSON(LibraryOCRState state) {
    return std::string(rawValue(state));
}

} // namespace vorn
