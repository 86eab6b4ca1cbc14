#include "VornAutomation/ConsentPrompter.hpp"

#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"

#include <algorithm>

namespace vorn {

std::vector<ConsentScope> ConsentRequest::neededScopes() const {
    std::vector<ConsentScope> out{scope};
    for (const ConsentScope extra : additionalScopes)
        if (std::find(out.begin(), out.end(), extra) == out.end()) out.push_back(extra);
    return out;
}

std::string ConsentRequest::subject() const {
    if (const auto folder = folderShown())
        return StringCatalogue::text(strings::consentSubjectSaveFolder, {{"folder", *folder}});
    return StringCatalogue::text(strings::consentSubjectScope, {{"scope", rawValue(scope)}});
}

asio::awaitable<ConsentPromptOutcome> ConsentPrompter::consentOutcome(ConsentRequest request) {
    const auto decision = co_await requestConsent(std::move(request));
    co_return decision ? ConsentPromptOutcome::decided(*decision)
                       : ConsentPromptOutcome::dismissed();
}

asio::awaitable<ConsentPromptAnswer> ConsentPrompter::consentAnswer(ConsentRequest request) {
    co_return ConsentPromptAnswer{co_await consentOutcome(std::move(request)), {}};
}

} // namespace vorn
