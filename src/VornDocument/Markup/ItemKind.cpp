#include "VornDocument/Markup/ItemKind.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

namespace {

template <class P>
ItemKind read(const JSONReader& in) {
    return in.as<P>();
}

template <class P>
constexpr bool takesTextOnly = std::is_same_v<P, ItemBlur> || std::is_same_v<P, ItemPixelate> ||
                               std::is_same_v<P, ItemRedact> || std::is_same_v<P, ItemSpotlight>;

} // namespace

bool ItemKind::isTextOnly() const {
    return std::visit(
        [](const auto& payload) {
            using P = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<P, ItemHighlighter>) {
                return payload.isTextOnly();
            } else if constexpr (takesTextOnly<P>) {
                return payload.textOnly;
            } else {
                return false;
            }
        },
        m_payload);
}

ItemKind ItemKind::settingTextOnly(bool textOnly) const {
    ItemKind copy = *this;
    std::visit(
        [textOnly](auto& payload) {
            using P = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<P, ItemHighlighter>) {
                if (std::holds_alternative<Region>(payload.shape)) payload.textOnly = textOnly;
            } else if constexpr (takesTextOnly<P>) {
                payload.textOnly = textOnly;
            }
        },
        copy.m_payload);
    return copy;
}

const std::map<std::string, ItemKindName, std::less<>>& ItemKind::nameAliases() {
    static const std::map<std::string, ItemKindName, std::less<>> aliases{
        {"rect", ItemKindName::rectangle},     {"box", ItemKindName::rectangle},
        {"square", ItemKindName::rectangle},   {"circle", ItemKindName::ellipse},
        {"oval", ItemKindName::ellipse},       {"label", ItemKindName::text},
        {"bubble", ItemKindName::callout},     {"speech", ItemKindName::callout},
        {"number", ItemKindName::step},        {"counter", ItemKindName::step},
        {"badge", ItemKindName::step},         {"highlight", ItemKindName::highlighter},
        {"marker", ItemKindName::highlighter}, {"freehand", ItemKindName::pen},
        {"draw", ItemKindName::pen},           {"path", ItemKindName::pen},
        {"mosaic", ItemKindName::pixelate},    {"redaction", ItemKindName::redact},
        {"mask", ItemKindName::redact},        {"zoom", ItemKindName::magnifier},
        {"loupe", ItemKindName::magnifier},    {"emoji", ItemKindName::stamp},
        {"sticker", ItemKindName::stamp},      {"icon", ItemKindName::stamp},
        {"symbol", ItemKindName::stamp},       {"emoticon", ItemKindName::stamp},
        {"asterisk", ItemKindName::star},      {"starburst", ItemKindName::star},
        {"triangle", ItemKindName::polygon},   {"diamond", ItemKindName::polygon},
        {"pentagon", ItemKindName::polygon},   {"hexagon", ItemKindName::polygon},
        {"octagon", ItemKindName::polygon},    {"poly", ItemKindName::polygon},
        {"floodfill", ItemKindName::fill},     {"flood", ItemKindName::fill},
        {"flood-fill", ItemKindName::fill},    {"flood_fill", ItemKindName::fill},
        {"bucket", ItemKindName::fill},        {"paint-bucket", ItemKindName::fill},
    };
    return aliases;
}

const FieldNames& ItemKind::fieldNames(ItemKindName name) {
    switch (name.value()) {
    case ItemKindName::arrow:
        return ItemArrow::fieldNames();
    case ItemKindName::line:
        return ItemLine::fieldNames();
    case ItemKindName::rectangle:
        return ItemRectangle::fieldNames();
    case ItemKindName::ellipse:
        return ItemEllipse::fieldNames();
    case ItemKindName::text:
        return ItemText::fieldNames();
    case ItemKindName::callout:
        return ItemCallout::fieldNames();
    case ItemKindName::step:
        return ItemStep::fieldNames();
    case ItemKindName::highlighter:
        return ItemHighlighter::fieldNames();
    case ItemKindName::pen:
        return ItemPen::fieldNames();
    case ItemKindName::blur:
        return ItemBlur::fieldNames();
    case ItemKindName::pixelate:
        return ItemPixelate::fieldNames();
    case ItemKindName::redact:
        return ItemRedact::fieldNames();
    case ItemKindName::spotlight:
        return ItemSpotlight::fieldNames();
    case ItemKindName::magnifier:
        return ItemMagnifier::fieldNames();
    case ItemKindName::image:
        return ItemImage::fieldNames();
    case ItemKindName::stamp:
        return ItemStamp::fieldNames();
    case ItemKindName::star:
        return ItemStar::fieldNames();
    case ItemKindName::polygon:
        return ItemPolygon::fieldNames();
    case ItemKindName::fill:
        return ItemFill::fieldNames();
    }
    return ItemArrow::fieldNames(); // unreachable while every case has a row
}

int ItemKind::introducedInSchema(ItemKindName name) {
    switch (name.value()) {
    case ItemKindName::stamp:
    case ItemKindName::star:
    case ItemKindName::polygon:
    case ItemKindName::fill:
        return 2;
    default:
        return 1;
    }
}

nlohmann::ordered_json ItemKind::toJSON() const {
    return std::visit(
        [](const auto& payload) -> nlohmann::ordered_json { return payload.toJSON(); }, m_payload);
}

ItemKind ItemKind::fromJSON(const JSONReader& in, ItemKindName name) {
    switch (name.value()) {
    case ItemKindName::arrow:
        return read<ItemArrow>(in);
    case ItemKindName::line:
        return read<ItemLine>(in);
    case ItemKindName::rectangle:
        return read<ItemRectangle>(in);
    case ItemKindName::ellipse:
        return read<ItemEllipse>(in);
    case ItemKindName::text:
        return read<ItemText>(in);
    case ItemKindName::callout:
        return read<ItemCallout>(in);
    case ItemKindName::step:
        return read<ItemStep>(in);
    case ItemKindName::highlighter:
        return read<ItemHighlighter>(in);
    case ItemKindName::pen:
        return read<ItemPen>(in);
    case ItemKindName::blur:
        return read<ItemBlur>(in);
    case ItemKindName::pixelate:
        return read<ItemPixelate>(in);
    case ItemKindName::redact:
        return read<ItemRedact>(in);
    case ItemKindName::spotlight:
        return read<ItemSpotlight>(in);
    case ItemKindName::magnifier:
        return read<ItemMagnifier>(in);
    case ItemKindName::image:
        return read<ItemImage>(in);
    case ItemKindName::stamp:
        return read<ItemStamp>(in);
    case ItemKindName::star:
        return read<ItemStar>(in);
    case ItemKindName::polygon:
        return read<ItemPolygon>(in);
    case ItemKindName::fill:
        return read<ItemFill>(in);
    }
    in.failHere("names no item kind"); // unreachable while every case has a row
}

} // namespace vorn

std::size_t std::hash<vorn::ItemKind>::operator()(const vorn::ItemKind& kind) const noexcept {
    std::size_t seed = kind.payload().index();
    vorn::hashCombine(seed, std::visit(
                                [](const auto& payload) {
                                    return std::hash<std::decay_t<decltype(payload)>>{}(payload);
                                },
                                kind.payload()));
    return seed;
}
