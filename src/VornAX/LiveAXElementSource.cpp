#include "VornAX/LiveAXElementSource.hpp"

#include "VornAX/AXBusErrors.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {

using platform::Accessible;

namespace {

std::optional<std::string> nonEmpty(std::string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

} // namespace

Accessible LiveAXElementSource::prepared(const Accessible& element, float messagingTimeout) {
    Accessible copy = element;
    copy.setMessagingTimeout(messagingTimeout);
    return copy;
}

AXRawElement LiveAXElementSource::read(const Accessible& element,
                                       const AXReadValueRule& readValue) const {
    const Accessible target = prepared(element);
    AXRawElement raw;
    // The role is the first answer the application gives: when even that fails, the element
    // cannot be read at all.
    raw.role =
        AXBusErrors::checked(std::optional<std::string>(), [&] { return nonEmpty(target.role()); });
    if (auto subrole = AXBusErrors::attempt([&] { return target.subrole(); }))
        raw.subrole = *subrole;
    if (auto title = AXBusErrors::attempt([&] { return target.name(); }))
        raw.title = nonEmpty(std::move(*title));
    if (auto label = AXBusErrors::attempt([&] { return target.description(); }))
        raw.label = nonEmpty(std::move(*label));
    if (auto identifier = AXBusErrors::attempt([&] { return target.accessibleID(); }))
        raw.identifier = nonEmpty(std::move(*identifier));
    if (auto extents = AXBusErrors::attempt([&] { return target.extents(); });
        extents && *extents) {
        const auto& rect = **extents;
        raw.frame = ScreenRect{rect.x, rect.y, rect.width, rect.height};
    }
    if (auto states = AXBusErrors::attempt([&] { return target.states(); })) {
        raw.isEnabled = states->enabled;
        raw.isFocused = states->focused;
    }
    if (readValue(raw.role, raw.subrole)) raw.value = text(target);
    return raw;
}

AXChildList<Accessible> LiveAXElementSource::children(const Accessible& element,
                                                      std::int64_t limit) const {
    const Accessible target = prepared(element);
    return AXBusErrors::checked(AXChildList<Accessible>(), [&] {
        AXChildList<Accessible> list;
        list.total = target.childCount();
        const std::int64_t wanted = std::min(std::max<std::int64_t>(limit, 0), list.total);
        for (std::int64_t i = 0; i < wanted; ++i)
            if (Accessible child = target.childAt(i)) list.elements.push_back(std::move(child));
        return list;
    });
}

AXChildList<Accessible> LiveAXElementSource::windows(const Accessible& application,
                                                     std::int64_t limit) const {
    // The bus lists an application's top-level windows as its children.
    return children(application, limit);
}

std::optional<Accessible> LiveAXElementSource::parent(const Accessible& element) const {
    auto parent = AXBusErrors::attempt([&] { return prepared(element).parent(); });
    if (!parent || !*parent) return std::nullopt;
    return *parent;
}

std::vector<std::string> LiveAXElementSource::actionNames(const Accessible& element) const {
    return AXBusErrors::attempt([&] { return element.actionNames(); })
        .value_or(std::vector<std::string>{});
}

std::pair<std::optional<ScreenRect>, std::optional<std::string>>
LiveAXElementSource::frame(const Accessible& window) const {
    try {
        const AXRawElement raw = read(window, [](const auto&, const auto&) { return false; });
        return {raw.frame, raw.title};
    } catch (const AXReadFailure&) {
        return {std::nullopt, std::nullopt};
    }
}

std::optional<std::string> LiveAXElementSource::text(const Accessible& element) {
    return AXBusErrors::attempt([&]() -> std::optional<std::string> {
               if (auto count = element.characterCount()) return element.text(0, *count);
               if (auto value = element.valueRange()) return fmt::format("{}", value->current);
               return std::nullopt;
           })
        .value_or(std::nullopt);
}

} // namespace vorn
