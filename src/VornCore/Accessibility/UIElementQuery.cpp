#include "VornCore/Accessibility/UIElementQuery.hpp"

#include "VornCore/Accessibility/UINode.hpp"
#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <nlohmann/json.hpp>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace vorn {
namespace {

// Equal as Unicode text: canonically equivalent spellings ("é" precomposed or as e plus an
// accent) are the same text.
bool sameText(std::string_view a, std::string_view b) {
    if (a == b) return true;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return false;
    const auto left = nfc->normalize(unicodeFromUTF8(a), status);
    const auto right = nfc->normalize(unicodeFromUTF8(b), status);
    return U_SUCCESS(status) && left == right;
}

// Blanks and tabs, not line breaks: a role is trimmed only of horizontal space.
bool isHorizontalSpace(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

icu::UnicodeString trimmedOfHorizontalSpace(const icu::UnicodeString& text) {
    std::int32_t start = 0;
    std::int32_t end = text.length();
    while (start < end && isHorizontalSpace(text.char32At(start)))
        start = text.moveIndex32(start, 1);
    while (end > start) {
        const auto last = text.moveIndex32(end, -1);
        if (!isHorizontalSpace(text.char32At(last))) break;
        end = last;
    }
    return {text, start, end - start};
}

bool normalizedEqual(const std::optional<std::string>& text, const std::string& normalizedWanted) {
    return text && sameText(UIElementQuery::normalize(*text), normalizedWanted);
}

} // namespace

std::string UIElementQuery::normalize(std::string_view text) {
    const auto lowered = unicodeFromUTF8(rootLowerCased(text));
    icu::UnicodeString joined;
    bool pendingBlank = false;
    for (std::int32_t i = 0; i < lowered.length(); i = lowered.moveIndex32(i, 1)) {
        const UChar32 c = lowered.char32At(i);
        if (u_isUWhiteSpace(c)) {
            pendingBlank = !joined.isEmpty();
            continue;
        }
        if (pendingBlank) joined.append(static_cast<UChar>(' '));
        pendingBlank = false;
        joined.append(c);
    }
    return utf8FromUnicode(joined);
}

bool UIElementQuery::roleMatches(std::string_view wanted, std::string_view actual) {
    const std::string w =
        rootLowerCased(utf8FromUnicode(trimmedOfHorizontalSpace(unicodeFromUTF8(wanted))));
    if (w.empty()) return false;
    const std::string a = rootLowerCased(actual);
    return sameText(a, w) || sameText(a, "ax" + w);
}

bool UIElementQuery::matches(const UINode& node) const {
    if (role && !roleMatches(*role, node.role) &&
        (!node.subrole || !roleMatches(*role, *node.subrole)))
        return false;
    if (isEmpty()) return false;
    if (title) {
        const auto wanted = normalize(*title);
        if (!normalizedEqual(node.title, wanted) && !normalizedEqual(node.label, wanted))
            return false;
    }
    if (identifier && !(node.identifier && sameText(*node.identifier, *identifier))) return false;
    if (!value) return true;
    // A password field's value is never read, so no query may probe it either.
    if (node.isSecureTextField()) return false;
    return normalizedEqual(node.value, normalize(*value));
}

nlohmann::ordered_json UIElementQuery::toJSON() const {
    auto out = nlohmann::ordered_json::object();
    putIfPresent(out, "role", role);
    putIfPresent(out, "title", title);
    putIfPresent(out, "identifier", identifier);
    putIfPresent(out, "value", value);
    return out;
}

UIElementQuery UIElementQuery::fromJSON(const JSONReader& in) {
    return {.role = in.optional<std::string>("role"),
            .title = in.optional<std::string>("title"),
            .identifier = in.optional<std::string>("identifier"),
            .value = in.optional<std::string>("value")};
}

} // namespace vorn

std::size_t
std::hash<vorn::UIElementQuery>::operator()(const vorn::UIElementQuery& query) const noexcept {
    std::size_t seed = 0;
    for (const auto* field : {&query.role, &query.title, &query.identifier, &query.value})
        vorn::hashCombine(seed, *field ? std::hash<std::string>{}(**field) + 1 : 0);
    return seed;
}
