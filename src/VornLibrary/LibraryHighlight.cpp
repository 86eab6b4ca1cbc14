#include "VornLibrary/LibraryHighlight.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"
#include "VornLibrary/LibraryItem.hpp"

namespace vorn {

std::optional<std::string>
LibraryHighlight::normalizedNote(const std::optional<std::string>& note) {
    auto cleaned = cleanedNote(note);
    if (cleaned && graphemeCount(*cleaned) > maxNoteLength)
        throw VornError::invalidArgument(StringCatalogue::text(strings::highlightNoteTooLong));
    return cleaned;
}

} // namespace vorn

std::size_t
std::hash<vorn::LibraryHighlight>::operator()(const vorn::LibraryHighlight& h) const noexcept {
    std::size_t seed = vorn::hashValues(h.id, h.text, h.sourceKey, h.title, h.via, h.origin);
    vorn::hashCombine(seed, vorn::hashDate(h.createdAt));
    for (const auto* field : {&h.note, &h.url, &h.site, &h.app, &h.bundleID, &h.page, &h.prefix,
                              &h.suffix, &h.articleItemID})
        vorn::hashCombine(seed, vorn::hashOptional(*field));
    for (const auto* field : {&h.blockID, &h.start, &h.end})
        vorn::hashCombine(seed, vorn::hashOptional(*field));
    if (h.written)
        vorn::hashCombine(seed,
                          vorn::hashValues(h.written->path, h.written->offset, h.written->length,
                                           vorn::hashDouble(h.written->modified)));
    return seed;
}

std::size_t std::hash<vorn::LibraryHighlightQuery>::operator()(
    const vorn::LibraryHighlightQuery& q) const noexcept {
    std::size_t seed = vorn::hashValues(q.searchesRedactedText, q.limit, q.offset);
    for (const auto* field : {&q.sourceKey, &q.url, &q.articleItemID, &q.text})
        vorn::hashCombine(seed, vorn::hashOptional(*field));
    vorn::hashCombine(seed, q.since ? vorn::hashDate(*q.since) : 1);
    vorn::hashCombine(seed, q.until ? vorn::hashDate(*q.until) : 2);
    return seed;
}
