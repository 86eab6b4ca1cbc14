#pragma once

#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/ClientIdentity.hpp"
#include "VornAutomation/ConsentGroup.hpp"
#include "VornAutomation/ConsentPolicy.hpp"

#include <asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn {

// A link (the URL scheme) that asks instead of a socket client. The gate passes it on unread.
struct LinkConsentDetails {
    std::string route{};
    bool senderKnown = false;
    bool offersAlwaysAllow = true;

    bool operator==(const LinkConsentDetails&) const = default;
};

// One consent question: which client asks, for which scope or save folder, on behalf of which
// method. A plain value.
struct ConsentRequest {
    ClientIdentity client{};
    ConsentScope scope = ConsentScope::capture;
    AutomationMethod method = AutomationMethod::capture;
    std::optional<std::string> clientName = std::nullopt; // as the client named itself
    std::optional<std::string> saveFolder = std::nullopt; // asks to save there, not for scope
    std::optional<std::string> saveFolderDisplay = std::nullopt;
    std::vector<ConsentScope> additionalScopes{};
    std::optional<ConsentPromptPlan> plan = std::nullopt; // grouped prompts only
    std::optional<LinkConsentDetails> link = std::nullopt;

    // `scope`, then the additional scopes, each once at its first place. Never empty.
    std::vector<ConsentScope> neededScopes() const;
    // What is asked, inside a sentence: "save files in <folder>" or "use <scope>".
    std::string subject() const;
    // The folder as the user reads it.
    std::optional<std::string> folderShown() const {
        return saveFolderDisplay ? saveFolderDisplay : saveFolder;
    }

    bool operator==(const ConsentRequest&) const = default;
};

// How a prompt ended.
struct ConsentPromptOutcome {
    enum class Kind { decided, timedOut, dismissed };
    Kind kind = Kind::dismissed;
    std::optional<ConsentDecision> decision = std::nullopt; // decided only
    std::optional<std::int64_t> seconds = std::nullopt;     // timedOut: the limit, when known

    static ConsentPromptOutcome decided(ConsentDecision d) { return {Kind::decided, d, {}}; }
    static ConsentPromptOutcome timedOut(std::optional<std::int64_t> limit) {
        return {Kind::timedOut, {}, limit};
    }
    static ConsentPromptOutcome dismissed() { return {Kind::dismissed, {}, {}}; }

    bool isDecided(ConsentDecision d) const { return kind == Kind::decided && decision == d; }

    bool operator==(const ConsentPromptOutcome&) const = default;
};

// A grouped prompt's answer: the outcome and the offered extra scopes the user ticked.
struct ConsentPromptAnswer {
    ConsentPromptOutcome outcome{};
    std::set<ConsentScope> alsoAllowed{};

    bool operator==(const ConsentPromptAnswer&) const = default;
};

// Whatever asks the user: the app's prompt panel, or a scripted stand-in. Every call completes
// exactly once, with an answer, a time-out of the prompter's own or a dismissal; never with an
// error and never early because the asker went away. Calls may overlap; the prompter decides
// how to show several questions. Only requestConsent must be implemented.
class ConsentPrompter {
public:
    using Duration = std::chrono::duration<double>;

    virtual ~ConsentPrompter() = default;

    // One question; none when the prompt ended without an answer.
    virtual asio::awaitable<std::optional<ConsentDecision>>
    requestConsent(ConsentRequest request) = 0;
    // The gate's single-scope and save-folder call. By default requestConsent, an ended prompt
    // being a dismissal.
    virtual asio::awaitable<ConsentPromptOutcome> consentOutcome(ConsentRequest request);
    // After how long the prompter gives up; the gate only tells waiting clients.
    virtual std::optional<Duration> promptTimeout() const { return std::nullopt; }
    // Whether one prompt may ask for several scopes (through consentAnswer).
    virtual bool asksInGroups() const { return false; }
    // The gate's grouped call: asks for all of request.plan->needed at once, may offer
    // plan->offered with plan->preselected ticked. By default consentOutcome, nothing extra.
    virtual asio::awaitable<ConsentPromptAnswer> consentAnswer(ConsentRequest request);
};

} // namespace vorn
