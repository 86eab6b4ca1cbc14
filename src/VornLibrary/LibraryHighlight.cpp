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

namespace {

template <class T>
std::size_t hashOptional(const std::optional<T>& value) {
    return value ? vorn::hashValues(true, *value) : vorn::hashValues(false);
}

std::size_t hashDate(vorn::Date date) {
    return std::hash<vorn::Date::rep>{}(date.time_since_epoch().count());
}

} // namespace

std::size_t
std::hash<vorn::LibraryHighlight>::operator()(const vorn::LibraryHighlight& h) const noexcept {
    std::size_t seed = vorn::hashValues(h.id, h.text, h.sourceKey, h.title, h.via, h.origin);
    vorn::hashCombine(seed, hashDate(h.createdAt));
    for (const auto* field : {&h.note, &h.url, &h.site, &h.app, &h.bundleID, &h.page, &h.prefix,
                              &h.suffix, &h.articleItemID})
        vorn::hashCombine(seed, hashOptional(*field));
    for (const auto* field : {&h.blockID, &h.start, &h.end})
        vorn::hashCombine(seed, hashOptional(*field));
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
        vorn::hashCombine(seed, hashOptional(*field));
    vorn::hashCombine(seed, q.since ? hashDate(*q.since) : 1);
    vorn::hashCombine(seed, q.until ? hashDate(*q.until) : 2);
    return seed;
}
