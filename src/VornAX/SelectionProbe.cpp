#include "VornAX/SelectionProbe.hpp"

#include "VornCore/Text/UnicodeText.hpp"

#include <unicode/uchar.h>

namespace vorn {

bool LiveSelectionProbe::hasText(std::string_view text) {
    const icu::UnicodeString unicode = unicodeFromUTF8(text);
    for (std::int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1))
        if (!u_isUWhiteSpace(unicode.char32At(i))) return true;
    return false;
}

asio::awaitable<SelectionProbeResult>
LiveSelectionProbe::read(SelectionProbeRequest request) const {
    if (request.target.bundleIdentifier) {
        const std::string identifier = rootLowerCased(*request.target.bundleIdentifier);
        if (identifier == rootLowerCased(request.ownBundleIdentifier))
            co_return SelectionProbeResult::refused(SelectionRefusal::ownApp);
        if (request.excludedBundleIDs.contains(identifier))
            co_return SelectionProbeResult::refused(SelectionRefusal::excludedApp);
    }
    if (m_source->secureInputEnabled())
        co_return SelectionProbeResult::refused(SelectionRefusal::secureInput);
    if (!m_source->isTrusted())
        co_return SelectionProbeResult::refused(SelectionRefusal::notTrusted);

    const AXSelectionRead read = co_await m_source->readSelection(request.target.processID);
    if (read.focusedIsSecure)
        co_return SelectionProbeResult::refused(SelectionRefusal::secureField);
    if (read.text && hasText(*read.text))
        co_return SelectionProbeResult::text(
            SelectedText{*read.text, SelectionVia::ax, request.target, read.context});

    if (request.allowsCopy && m_copier) {
        // Secure input may have come on while accessibility was read.
        if (m_source->secureInputEnabled())
            co_return SelectionProbeResult::refused(SelectionRefusal::secureInput);
        const SelectionCopyResult copy = co_await m_copier->copySelection();
        if (copy.copied && hasText(copy.copied->text)) {
            SelectionContext context = read.context;
            if (copy.copied->sourceURL) context.url = copy.copied->sourceURL;
            co_return SelectionProbeResult::text(SelectedText{copy.copied->text, SelectionVia::copy,
                                                              request.target, std::move(context)});
        }
    }
    co_return SelectionProbeResult::nothing(read.context);
}

} // namespace vorn
