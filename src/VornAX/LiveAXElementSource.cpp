#include "VornAX/LiveAXElementSource.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {

using platform::Accessible;
using platform::AccessibleError;
using platform::AccessibleStatus;

void LiveAXElementSource::check(const AccessibleError& error) {
    switch (error.status()) {
    case AccessibleStatus::unsupported:
    case AccessibleStatus::noValue:
        return;
    case AccessibleStatus::invalidElement:
        throw AXReadFailure::invalidElement();
    case AccessibleStatus::cannotComplete:
        throw AXReadFailure::cannotComplete();
    case AccessibleStatus::disabled:
        throw AXReadFailure::apiDisabled();
    case AccessibleStatus::failed:
        break;
    }
    throw AXReadFailure::other(error.code());
}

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
    try {
        raw.role = nonEmpty(target.role());
    } catch (const AccessibleError& error) {
        check(error);
    }
    if (auto subrole = field([&] { return target.subrole(); })) raw.subrole = *subrole;
    if (auto title = field([&] { return target.name(); })) raw.title = nonEmpty(std::move(*title));
    if (auto label = field([&] { return target.description(); }))
        raw.label = nonEmpty(std::move(*label));
    if (auto identifier = field([&] { return target.accessibleID(); }))
        raw.identifier = nonEmpty(std::move(*identifier));
    if (auto extents = field([&] { return target.extents(); }); extents && *extents) {
        const auto& rect = **extents;
        raw.frame = ScreenRect{rect.x, rect.y, rect.width, rect.height};
    }
    if (auto states = field([&] { return target.states(); })) {
        raw.isEnabled = states->enabled;
        raw.isFocused = states->focused;
    }
    if (readValue(raw.role, raw.subrole)) raw.value = text(target);
    return raw;
}

AXChildList<Accessible> LiveAXElementSource::children(const Accessible& element,
                                                      std::int64_t limit) const {
    const Accessible target = prepared(element);
    AXChildList<Accessible> list;
    try {
        list.total = target.childCount();
        const std::int64_t wanted = std::min(std::max<std::int64_t>(limit, 0), list.total);
        for (std::int64_t i = 0; i < wanted; ++i)
            if (Accessible child = target.childAt(i)) list.elements.push_back(std::move(child));
    } catch (const AccessibleError& error) {
        check(error);
        return {};
    }
    return list;
}

AXChildList<Accessible> LiveAXElementSource::windows(const Accessible& application,
                                                     std::int64_t limit) const {
    // The bus lists an application's top-level windows as its children.
    return children(application, limit);
}

std::optional<Accessible> LiveAXElementSource::parent(const Accessible& element) const {
    auto parent = field([&] { return prepared(element).parent(); });
    if (!parent || !*parent) return std::nullopt;
    return *parent;
}

std::vector<std::string> LiveAXElementSource::actionNames(const Accessible& element) const {
    return field([&] { return element.actionNames(); }).value_or(std::vector<std::string>{});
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
    try {
        if (auto count = element.characterCount()) return element.text(0, *count);
        if (auto value = element.valueRange()) return fmt::format("{}", value->current);
    } catch (const AccessibleError&) {
    }
    return std::nullopt;
}

} // namespace vorn
