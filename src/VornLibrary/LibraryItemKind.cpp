#include "VornLibrary/LibraryItemKind.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace vorn {

namespace {

constexpr RawValueTable<LibraryItemKind, 4> kindRawValues{{
    {LibraryItemKind::screenshot, "screenshot"},
    {LibraryItemKind::recording, "recording"},
    {LibraryItemKind::gif, "gif"},
    {LibraryItemKind::document, "document"},
}};

} // namespace

std::string_view rawValue(LibraryItemKind kind) { return rawValueIn(kindRawValues, kind); }

std::optional<LibraryItemKind> libraryItemKindFromRawValue(std::string_view raw) {
    return caseFromRawValue(kindRawValues, raw);
}

LibraryItemKind JSONDecoding<LibraryItemKind>::fromJSON(const JSONReader& in) {
    return in.asEnum(kindRawValues);
}

nlohmann::ordered_json JSONEncoding<LibraryItemKind>::toJSON(LibraryItemKind kind) {
    return std::string(rawValue(kind));
}

} // namespace vorn
