#include "VornLibrary/LibraryItem.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <chrono>
#include <set>
#include <string_view>

namespace vorn {

namespace {

// The scalar values of UTF-8 text with their byte ranges; ill-formed bytes read as U+FFFD.
template <class Visit>
void forEachScalar(std::string_view text, Visit visit) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 scalar = 0;
        U8_NEXT_OR_FFFD(bytes, offset, length, scalar);
        visit(static_cast<char32_t>(scalar), text.substr(static_cast<std::size_t>(start),
                                                         static_cast<std::size_t>(offset - start)));
    }
}

bool isWhitespaceOrNewline(char32_t scalar) {
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_WHITE_SPACE) != 0;
}

bool isSpaceOrTab(char32_t scalar) {
    return scalar == U'\t' || u_charType(static_cast<UChar32>(scalar)) == U_SPACE_SEPARATOR;
}

// The text without leading and trailing scalar values for which `trimmed` holds.
template <class Predicate>
std::string trimmedScalars(std::string_view text, Predicate trimmed) {
    std::size_t first = text.size();
    std::size_t end = 0;
    std::size_t position = 0;
    forEachScalar(text, [&](char32_t scalar, std::string_view bytes) {
        if (!trimmed(scalar)) {
            if (first == text.size()) first = position;
            end = position + bytes.size();
        }
        position += bytes.size();
    });
    if (first == text.size()) return {};
    return std::string(text.substr(first, end - first));
}

bool isDroppedControl(char32_t scalar) {
    if (scalar == U'\t' || scalar == U'\n') return false;
    return scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F);
}

} // namespace

std::string trimmedWhitespaceAndNewlines(std::string_view text) {
    return trimmedScalars(text, isWhitespaceOrNewline);
}

std::string trimmedSpacesAndTabs(std::string_view text) {
    return trimmedScalars(text, isSpaceOrTab);
}

std::optional<std::string> LibraryItem::title() const {
    if (windowTitle && !windowTitle->empty()) return windowTitle;
    if (appName && !appName->empty()) return appName;
    return std::nullopt;
}

std::optional<CaptureTarget> LibraryItem::captureTarget() const {
    if (!metadata) return std::nullopt;
    return metadata->target;
}

std::optional<std::string> cleanedNote(const std::optional<std::string>& note) {
    if (!note) return std::nullopt;
    std::string unified;
    unified.reserve(note->size());
    for (std::size_t i = 0; i < note->size(); ++i) {
        const char c = (*note)[i];
        if (c == '\r') {
            unified += '\n';
            if (i + 1 < note->size() && (*note)[i + 1] == '\n') ++i;
        } else {
            unified += c;
        }
    }
    std::string kept;
    kept.reserve(unified.size());
    forEachScalar(unified, [&](char32_t scalar, std::string_view bytes) {
        if (!isDroppedControl(scalar)) kept += bytes;
    });
    auto result = trimmedScalars(kept, isWhitespaceOrNewline);
    if (result.empty()) return std::nullopt;
    return result;
}

std::optional<std::string> LibraryItem::normalizedNote(const std::optional<std::string>& note) {
    auto result = cleanedNote(note);
    if (!result) return std::nullopt;
    const auto count = graphemeCount(*result);
    if (count > maxNoteLength)
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::libraryNoteTooLong, {{"count", std::to_string(count)}}));
    return result;
}

std::vector<std::string> LibraryItem::normalizedTags(const std::vector<std::string>& tags) {
    std::vector<std::string> kept;
    std::set<std::string> seen;
    for (auto tag : tags) {
        for (char& c : tag)
            if (c == '\r' || c == '\n') c = ' ';
        tag = trimmedScalars(tag, isSpaceOrTab);
        if (tag.empty()) continue;
        if (!seen.insert(rootLowerCased(tag)).second) continue;
        kept.push_back(std::move(tag));
    }
    return kept;
}

} // namespace vorn

namespace {

std::size_t hashStrings(const std::vector<std::string>& values) {
    std::size_t seed = values.size();
    for (const auto& value : values) vorn::hashCombine(seed, std::hash<std::string>{}(value));
    return seed;
}

std::size_t hashPath(const std::optional<std::filesystem::path>& path) {
    return path ? vorn::hashValues(true, path->string()) : vorn::hashValues(false);
}

} // namespace

std::size_t std::hash<vorn::LibraryItem>::operator()(const vorn::LibraryItem& item) const noexcept {
    std::size_t seed = 0;
    const std::size_t parts[] = {
        std::hash<std::string>{}(item.id),
        std::hash<int>{}(static_cast<int>(item.kind)),
        std::hash<std::string>{}(item.fileURL.string()),
        hashPath(item.thumbnailURL),
        vorn::hashDate(item.createdAt),
        vorn::hashOptional(item.pixelSize),
        item.durationSeconds ? vorn::hashDouble(*item.durationSeconds) : 0,
        vorn::hashOptional(item.bundleIdentifier),
        vorn::hashOptional(item.appName),
        vorn::hashOptional(item.windowTitle),
        vorn::hashOptional(item.metadata),
        hashStrings(item.tags),
        std::hash<bool>{}(item.isFavorite),
        hashStrings(item.collectionIDs),
        vorn::hashOptional(item.ocrText),
        std::hash<int>{}(static_cast<int>(item.ocrState)),
        std::hash<std::int64_t>{}(item.byteSize),
        vorn::hashOptional(item.originalPath),
        std::hash<std::int64_t>{}(item.revision),
        vorn::hashDate(item.updatedAt),
        std::hash<int>{}(static_cast<int>(item.origin)),
        std::hash<vorn::LibraryActor>{}(item.createdBy),
        std::hash<vorn::LibraryActor>{}(item.changedBy),
        vorn::hashOptional(item.derivedFrom),
        vorn::hashOptional(item.note),
    };
    for (const auto part : parts) vorn::hashCombine(seed, part);
    return seed;
}

std::size_t std::hash<vorn::LibraryApp>::operator()(const vorn::LibraryApp& app) const noexcept {
    return vorn::hashValues(vorn::hashOptional(app.bundleIdentifier), vorn::hashOptional(app.name),
                            app.itemCount);
}

std::size_t
std::hash<vorn::LibraryTagCount>::operator()(const vorn::LibraryTagCount& count) const noexcept {
    return vorn::hashValues(count.tag, count.count);
}

std::size_t std::hash<vorn::LibrarySectionCounts>::operator()(
    const vorn::LibrarySectionCounts& counts) const noexcept {
    return vorn::hashValues(counts.all, counts.favorites, counts.recordings, counts.fromAgents,
                            counts.articles);
}

std::size_t std::hash<vorn::LibraryStatistics>::operator()(
    const vorn::LibraryStatistics& statistics) const noexcept {
    return vorn::hashValues(statistics.itemCount, statistics.favoriteCount, statistics.totalBytes,
                            statistics.pendingOCRCount);
}
