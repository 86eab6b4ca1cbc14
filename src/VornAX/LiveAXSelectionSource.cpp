#include "VornAX/LiveAXSelectionSource.hpp"

#include "Platform/Accessibility/Accessible.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "VornAX/AXBusErrors.hpp"
#include "VornAX/AXDeadline.hpp"
#include "VornAX/AXFocus.hpp"
#include "VornAX/AXWork.hpp"
#include "VornAX/CaretLocator.hpp"
#include "VornAX/SelectionQuoteContext.hpp"
#include "VornCore/Text/UnicodeText.hpp"

namespace vorn {

using AXBusErrors::attempt;
using platform::Accessible;

namespace {

constexpr std::int64_t valueCharacterLimit = 200000;
constexpr int webAreaClimb = 40;

std::optional<std::string> nonEmpty(std::optional<std::string> text) {
    if (!text || text->empty()) return std::nullopt;
    return text;
}

// The enclosing web document, climbing at most 40 parents and never past the window.
Accessible webArea(const Accessible& element, const std::string& role, const AXDeadline& deadline) {
    if (role == "AXWebArea") return element;
    Accessible current = element;
    for (int step = 0; step < webAreaClimb; ++step) {
        if (deadline.hasPassed()) return {};
        const auto parent = attempt([&] { return current.parent(); });
        if (!parent || !*parent) return {};
        current = *parent;
        const auto parentRole = attempt([&] { return current.role(); });
        if (!parentRole || parentRole->empty()) continue;
        if (*parentRole == "AXWebArea") return current;
        if (*parentRole == "AXWindow" || *parentRole == "AXApplication") return {};
    }
    return {};
}

// Code-point offsets of the bus as UTF-16 offsets of the same text.
std::int64_t utf16Offset(const icu::UnicodeString& text, std::int64_t codePoints) {
    return text.moveIndex32(0, static_cast<std::int32_t>(codePoints));
}

} // namespace

LiveAXSelectionSource::LiveAXSelectionSource(float messagingTimeout,
                                             std::chrono::duration<double> budget)
    : LiveAXSelectionSource(messagingTimeout, budget, platform::WorkPool::shared().executor()) {}

LiveAXSelectionSource::LiveAXSelectionSource(float messagingTimeout,
                                             std::chrono::duration<double> budget,
                                             asio::any_io_executor executor)
    : m_messagingTimeout(messagingTimeout), m_budget(budget), m_executor(std::move(executor)) {}

bool LiveAXSelectionSource::isTrusted() const { return Accessible::isBusEnabled(); }

asio::awaitable<AXSelectionRead>
LiveAXSelectionSource::readSelection(std::int32_t processID) const {
    auto work = [this, processID] { return readNow(processID); };
    co_return co_await runAXWork<AXSelectionRead>(m_executor, std::move(work));
}

AXSelectionRead LiveAXSelectionSource::readNow(std::int32_t processID) const {
    const AXDeadline deadline = AXDeadline::after(m_budget.count());
    AXSelectionRead result;
    const Accessible application = AXFocus::application(processID, m_messagingTimeout);
    if (!application) return result;

    if (const Accessible window = AXFocus::focusedWindow(application))
        result.context.windowTitle = nonEmpty(attempt([&] { return window.name(); }));
    // The bus has no counterpart of a window's document address: documentURL stays absent.

    const Accessible focused = AXFocus::focusedElement(application);
    if (!focused) return result;
    const std::string role = attempt([&] { return focused.role(); }).value_or("");
    const auto subrole = attempt([&] { return focused.subrole(); }).value_or(std::nullopt);
    if (role == "AXSecureTextField" || subrole == std::optional<std::string>("AXSecureTextField")) {
        result.focusedIsSecure = true;
        return result;
    }

    const auto range = attempt([&] { return focused.selection(); }).value_or(std::nullopt);
    if (range) {
        auto selected = attempt([&] {
                            return focused.text(range->first, range->second);
                        }).value_or(std::nullopt);
        if (selected && LiveSelectionProbe::hasText(*selected)) {
            if (const auto bounds =
                    attempt([&] { return focused.rangeExtents(range->first, range->second); });
                bounds && *bounds)
                result.context.bounds = LiveCaretLocator::validated(
                    (*bounds)->x, (*bounds)->y, (*bounds)->width, (*bounds)->height);
            const auto count =
                attempt([&] { return focused.characterCount(); }).value_or(std::nullopt);
            if (count && *count <= valueCharacterLimit) {
                if (const auto value =
                        attempt([&] { return focused.text(0, *count); }).value_or(std::nullopt)) {
                    const icu::UnicodeString unicode = unicodeFromUTF8(*value);
                    const std::int64_t start = utf16Offset(unicode, range->first);
                    const std::int64_t end = utf16Offset(unicode, range->second);
                    auto [prefix, suffix] =
                        SelectionQuoteContext::around(start, end - start, *value);
                    result.context.prefix = std::move(prefix);
                    result.context.suffix = std::move(suffix);
                }
            }
            result.text = std::move(selected);
        }
    }

    if (deadline.hasPassed()) return result;
    const Accessible web = webArea(focused, role, deadline);
    if (!web) return result;
    result.context.url =
        attempt([&] { return web.documentAttribute("DocURL"); }).value_or(std::nullopt);
    if (!result.context.url)
        result.context.url =
            attempt([&] { return web.documentAttribute("URI"); }).value_or(std::nullopt);
    result.context.webTitle = nonEmpty(attempt([&] { return web.name(); }));
    if (!result.context.webTitle)
        result.context.webTitle = nonEmpty(attempt([&] { return web.description(); }));
    // Web documents on the bus have no text-marker ranges: the selection, its bounds and its
    // paragraph context come from the focused element alone.
    return result;
}

} // namespace vorn
