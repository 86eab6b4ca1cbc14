#include "VornDocument/Markup/VornAnchor.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornDocument/Coding/PointArray.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace vorn {

namespace {

struct MatchSpelling {
    std::string_view spelling;
    VornAnchor::TextMatch::Case match;
};

constexpr std::array<MatchSpelling, 24> matchSpellings{{
    {"substring", VornAnchor::TextMatch::contains},
    {"partial", VornAnchor::TextMatch::contains},
    {"includes", VornAnchor::TextMatch::contains},
    {"include", VornAnchor::TextMatch::contains},
    {"contain", VornAnchor::TextMatch::contains},
    {"fuzzy", VornAnchor::TextMatch::contains},
    {"loose", VornAnchor::TextMatch::contains},
    {"anywhere", VornAnchor::TextMatch::contains},
    {"regexp", VornAnchor::TextMatch::regex},
    {"re", VornAnchor::TextMatch::regex},
    {"pattern", VornAnchor::TextMatch::regex},
    {"regular-expression", VornAnchor::TextMatch::regex},
    {"full", VornAnchor::TextMatch::line},
    {"full-line", VornAnchor::TextMatch::line},
    {"whole", VornAnchor::TextMatch::line},
    {"whole-line", VornAnchor::TextMatch::line},
    {"exact-line", VornAnchor::TextMatch::line},
    {"entire-line", VornAnchor::TextMatch::line},
    {"word", VornAnchor::TextMatch::exact},
    {"words", VornAnchor::TextMatch::exact},
    {"whole-word", VornAnchor::TextMatch::exact},
    {"whole-words", VornAnchor::TextMatch::exact},
    {"equals", VornAnchor::TextMatch::exact},
    {"default", VornAnchor::TextMatch::exact},
}};

// The three keys that each make an anchor, in the order messages list them.
constexpr std::array<std::string_view, 3> anchorKinds{"ocr", "ax", "point"};

// Presence of the key itself: a null there is a value that fails to read, not an absent one.
bool holds(const JSONReader& in, std::string_view key) { return in.json().contains(key); }

} // namespace

std::optional<VornAnchor::TextMatch>
VornAnchor::TextMatch::fromRawValue(std::string_view rawValue) {
    return caseFromRawValue(LenientEnumTraits<TextMatch>::rawValues, rawValue);
}

std::optional<VornAnchor::TextMatch>
VornAnchor::TextMatch::lenientValue(std::string_view normalized) {
    for (const auto& [spelling, match] : matchSpellings)
        if (spelling == normalized) return match;
    return std::nullopt;
}

std::string_view VornAnchor::TextMatch::rawValue() const {
    return rawValueIn(LenientEnumTraits<TextMatch>::rawValues, *this);
}

bool VornAnchor::AXQuery::isEmpty() const { return !role && !title && !identifier && !value; }

nlohmann::ordered_json VornAnchor::AXQuery::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "role", role);
    putIfPresent(out, "title", title);
    putIfPresent(out, "identifier", identifier);
    putIfPresent(out, "value", value);
    return out;
}

VornAnchor::AXQuery VornAnchor::AXQuery::fromJSON(const JSONReader& in) {
    static const FieldNames allowed{"role", "title", "identifier", "value", "occurrence"};
    rejectUnknownKeys(in, allowed, "ax query");
    return {.role = in.optional<std::string>("role"),
            .title = in.optional<std::string>("title"),
            .identifier = in.optional<std::string>("identifier"),
            .value = in.optional<std::string>("value"),
            .occurrence = in.optional<int>("occurrence")};
}

const FieldNames& VornAnchor::fieldNames() {
    static const FieldNames names{"ocr", "match", "occurrence", "ax", "point"};
    return names;
}

nlohmann::ordered_json VornAnchor::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (const auto* query = ocrQuery()) {
        out["ocr"] = query->text;
        if (query->match != TextMatch::exact) out["match"] = jsonFrom(query->match);
        if (query->occurrence != 0) out["occurrence"] = query->occurrence;
    } else if (const auto* element = axQuery()) {
        out["ax"] = element->toJSON();
        putIfPresent(out, "occurrence", element->occurrence);
    } else if (const auto* screen = screenPoint()) {
        out["point"] = PointArray{screen->x, screen->y}.toJSON();
    }
    return out;
}

VornAnchor VornAnchor::fromJSON(const JSONReader& in) {
    rejectUnknownKeys(in, fieldNames(), "anchor");
    return fromAnchorKeys(in);
}

VornAnchor VornAnchor::fromAnchorKeys(const JSONReader& in) {
    if (!in.json().is_object()) in.failType("an object");
    std::vector<std::string_view> present;
    for (const auto kind : anchorKinds)
        if (holds(in, kind)) present.push_back(kind);
    if (present.empty()) in.failHere("an anchor needs one of 'ocr', 'ax' or 'point'");
    if (present.size() > 1) {
        std::string keys;
        for (const auto key : present) keys += (keys.empty() ? "" : ", ") + std::string(key);
        in.failHere("an anchor takes exactly one of 'ocr', 'ax' or 'point', got " + keys);
    }

    if (present.front() == "ocr") {
        return ocr(in.required<std::string>("ocr"),
                   in.optional<TextMatch>("match").value_or(TextMatch::exact),
                   in.optional<int>("occurrence").value_or(0));
    }
    if (present.front() == "ax") {
        auto query = in.member("ax").as<AXQuery>();
        // The occurrence beside the query wins over one inside it.
        if (const auto beside = in.optional<int>("occurrence")) query.occurrence = beside;
        return ax(std::move(query));
    }
    const auto [x, y] = decodePointPair(in.member("point"));
    return point({x, y});
}

} // namespace vorn

std::size_t std::hash<vorn::VornAnchor>::operator()(const vorn::VornAnchor& anchor) const noexcept {
    std::size_t seed = anchor.target().index();
    if (const auto* query = anchor.ocrQuery()) {
        vorn::hashCombine(seed, vorn::hashValues(query->text, query->match, query->occurrence));
    } else if (const auto* element = anchor.axQuery()) {
        vorn::hashCombine(seed, vorn::hashValues(element->role, element->title, element->identifier,
                                                 element->value, element->occurrence));
    } else if (const auto* screen = anchor.screenPoint()) {
        vorn::hashCombine(seed, std::hash<vorn::ScreenPoint>{}(*screen));
    }
    return seed;
}
