#include "VornLibrary/LibraryItemKind.hpp"

#include "VornCore/JSON/RawValues.hpp"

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

} // namespace vorn
