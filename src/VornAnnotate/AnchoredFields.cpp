#include "VornAnnotate/AnchoredFields.hpp"

#include <functional>
#include <type_traits>
#include <variant>

namespace vorn::AnchoredFields {

namespace {

void add(std::vector<Field>& fields, const char* name, const Position& position) {
    if (auto anchor = position.anchoredTo()) fields.push_back({name, std::move(*anchor)});
}

void add(std::vector<Field>& fields, const char* name, const Region& region) {
    if (auto anchor = region.anchoredTo()) fields.push_back({name, std::move(*anchor)});
}

template <class Value>
void add(std::vector<Field>& fields, const char* name, const std::optional<Value>& value) {
    if (value) add(fields, name, *value);
}

bool isOCR(const VornAnchor& anchor) { return anchor.ocrQuery() != nullptr; }
bool isAX(const VornAnchor& anchor) { return anchor.axQuery() != nullptr; }
bool isRegexOCR(const VornAnchor& anchor) {
    const auto* query = anchor.ocrQuery();
    return query != nullptr && query->match == VornAnchor::TextMatch::regex;
}

bool anyItemAnchor(const std::vector<Item>& items,
                   const std::function<bool(const VornAnchor&)>& test) {
    for (const auto& item : items)
        for (const auto& field : of(item))
            if (test(field.anchor)) return true;
    return false;
}

bool sourceIs(const ScreenEdit& edit, const std::function<bool(const VornAnchor&)>& test) {
    const auto anchor = edit.source.anchoredTo();
    return anchor && test(*anchor);
}

bool moveTargetIs(const ScreenEdit& edit, const std::function<bool(const VornAnchor&)>& test) {
    const auto* move = std::get_if<ScreenEdit::Move>(&edit.action);
    if (move == nullptr || !move->to) return false;
    const auto anchor = move->to->anchoredTo();
    return anchor && test(*anchor);
}

} // namespace

std::vector<Field> of(const Item& item) {
    std::vector<Field> fields;
    std::visit(
        [&](const auto& payload) {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, ItemArrow>) {
                add(fields, "from", payload.from);
                add(fields, "to", payload.to);
                add(fields, "control", payload.control);
            } else if constexpr (std::is_same_v<Payload, ItemLine>) {
                add(fields, "from", payload.from);
                add(fields, "to", payload.to);
            } else if constexpr (std::is_same_v<Payload, ItemRectangle> ||
                                 std::is_same_v<Payload, ItemEllipse> ||
                                 std::is_same_v<Payload, ItemBlur> ||
                                 std::is_same_v<Payload, ItemPixelate> ||
                                 std::is_same_v<Payload, ItemRedact> ||
                                 std::is_same_v<Payload, ItemSpotlight> ||
                                 std::is_same_v<Payload, ItemImage> ||
                                 std::is_same_v<Payload, ItemStar>) {
                add(fields, "rect", payload.rect);
            } else if constexpr (std::is_same_v<Payload, ItemText> ||
                                 std::is_same_v<Payload, ItemFill>) {
                add(fields, "at", payload.at);
            } else if constexpr (std::is_same_v<Payload, ItemCallout>) {
                // The tail is listed even when it repeats "at": each field is placed alone.
                add(fields, "at", payload.at);
                add(fields, "tail", payload.tail);
            } else if constexpr (std::is_same_v<Payload, ItemStep>) {
                add(fields, "at", payload.at);
                add(fields, "target", payload.target);
            } else if constexpr (std::is_same_v<Payload, ItemHighlighter>) {
                if (const auto* region = std::get_if<Region>(&payload.shape))
                    add(fields, "rect", *region);
            } else if constexpr (std::is_same_v<Payload, ItemMagnifier>) {
                add(fields, "source", payload.source);
                add(fields, "display", payload.display);
            } else if constexpr (std::is_same_v<Payload, ItemStamp>) {
                if (const auto* position = std::get_if<Position>(&payload.placement))
                    add(fields, "at", *position);
                else
                    add(fields, "rect", std::get<Region>(payload.placement));
            } else if constexpr (std::is_same_v<Payload, ItemPolygon>) {
                if (const auto* regular = std::get_if<ItemPolygon::Regular>(&payload.shape))
                    add(fields, "rect", regular->rect);
            }
        },
        item.kind.payload());
    return fields;
}

bool usesOCRAnchors(const Document& document) { return anyItemAnchor(document.items, isOCR); }
bool usesAXAnchors(const Document& document) { return usesAXAnchors(document.items); }
bool usesRegexOCRAnchors(const Document& document) {
    return anyItemAnchor(document.items, isRegexOCR);
}
bool usesAXAnchors(const std::vector<Item>& items) { return anyItemAnchor(items, isAX); }

bool usesTextOnlyItems(const Document& document) {
    for (const auto& item : document.items)
        if (item.kind.isTextOnly()) return true;
    return false;
}

bool usesOCRAnchors(const DocumentSpec& spec) {
    return anyItemAnchor(spec.items, isOCR) || needsOCR(spec.screenEdits);
}

bool usesAXAnchors(const DocumentSpec& spec) {
    return usesAXAnchors(spec.items) || usesAXAnchors(spec.screenEdits);
}

bool needsOCR(const std::vector<ScreenEdit>& edits) {
    for (const auto& edit : edits)
        if (std::holds_alternative<ScreenEdit::ReplaceText>(edit.action) || sourceIs(edit, isOCR) ||
            moveTargetIs(edit, isOCR))
            return true;
    return false;
}

bool usesAXAnchors(const std::vector<ScreenEdit>& edits) {
    for (const auto& edit : edits)
        if (sourceIs(edit, isAX) || moveTargetIs(edit, isAX)) return true;
    return false;
}

bool usesRegexOCRAnchors(const std::vector<ScreenEdit>& edits) {
    for (const auto& edit : edits)
        if (sourceIs(edit, isRegexOCR)) return true;
    return false;
}

} // namespace vorn::AnchoredFields
