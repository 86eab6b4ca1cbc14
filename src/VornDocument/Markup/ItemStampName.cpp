#include "VornDocument/Markup/ItemStampName.hpp"

namespace vorn {

std::optional<ItemStampName>
LenientEnumTraits<ItemStampName>::lenientValue(std::string_view normalized) {
    const auto& synonyms = stampNameSynonyms();
    const auto found = synonyms.find(normalized);
    if (found == synonyms.end()) return std::nullopt;
    return found->second;
}

std::optional<ItemStampName>
LenientEnumTraits<ItemStampName>::lenientValueAsWritten(std::string_view trimmed) {
    return lenientValue(trimmed);
}

RGBAColor naturalColor(ItemStampName name) {
    switch (name) {
    case ItemStampName::checkmark:
        return {0x34, 0xC7, 0x59, 0xFF};
    case ItemStampName::cross:
        return {0xFF, 0x3B, 0x30, 0xFF};
    case ItemStampName::question:
        return {0x0A, 0x84, 0xFF, 0xFF};
    case ItemStampName::exclamation:
        return {0xFF, 0x95, 0x00, 0xFF};
    case ItemStampName::star:
        return {0xFF, 0xCC, 0x00, 0xFF};
    case ItemStampName::heart:
        return {0xFF, 0x2D, 0x55, 0xFF};
    case ItemStampName::thumbsUp:
        return {0x0A, 0x84, 0xFF, 0xFF};
    case ItemStampName::thumbsDown:
        return {0xFF, 0x3B, 0x30, 0xFF};
    case ItemStampName::warning:
        return {0xFF, 0xCC, 0x00, 0xFF};
    case ItemStampName::info:
        return {0x0A, 0x84, 0xFF, 0xFF};
    case ItemStampName::pointer:
        return {0x1C, 0x1C, 0x1E, 0xFF};
    }
    return RGBAColors::black; // unreachable while every case has a colour
}

const std::map<std::string, ItemStampName, std::less<>>& stampNameSynonyms() {
    using enum ItemStampName;
    static const std::map<std::string, ItemStampName, std::less<>> synonyms{
        {"check", checkmark},
        {"check-mark", checkmark},
        {"tick", checkmark},
        {"ok", checkmark},
        {"yes", checkmark},
        {"done", checkmark},
        {"correct", checkmark},
        {"success", checkmark},
        {"x", cross},
        {"x-mark", cross},
        {"xmark", cross},
        {"no", cross},
        {"wrong", cross},
        {"error", cross},
        {"close", cross},
        {"fail", cross},
        {"failure", cross},
        {"question-mark", question},
        {"help", question},
        {"?", question},
        {"exclamation-mark", exclamation},
        {"bang", exclamation},
        {"important", exclamation},
        {"!", exclamation},
        {"alert", exclamation},
        {"favorite", star},
        {"favourite", star},
        {"love", heart},
        {"like-heart", heart},
        {"thumbsup", thumbsUp},
        {"thumb-up", thumbsUp},
        {"like", thumbsUp},
        {"approve", thumbsUp},
        {"plus-one", thumbsUp},
        {"+1", thumbsUp},
        {"thumbsdown", thumbsDown},
        {"thumb-down", thumbsDown},
        {"dislike", thumbsDown},
        {"reject", thumbsDown},
        {"minus-one", thumbsDown},
        {"-1", thumbsDown},
        {"caution", warning},
        {"warn", warning},
        {"danger", warning},
        {"hazard", warning},
        {"information", info},
        {"note", info},
        {"i", info},
        {"cursor", pointer},
        {"arrow-pointer", pointer},
        {"mouse", pointer},
        {"mouse-pointer", pointer},
        {"click", pointer},
    };
    return synonyms;
}

std::optional<ItemStampName> stampNamed(std::string_view text) {
    if (const auto exact = stampNameFromRawValue(text)) return exact;
    return LenientStringEnum<ItemStampName>::match(text);
}

} // namespace vorn
