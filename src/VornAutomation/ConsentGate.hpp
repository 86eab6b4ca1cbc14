#pragma once

#include "VornAutomation/ConsentPrompter.hpp"
#include "VornAutomation/ConsentStore.hpp"

#include "Platform/Concurrency/Strand.hpp"

#include <asio/awaitable.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class VornError;

// Decides whether a client may use a scope, or save files in a folder, before an agent request
// runs: it reads the standing decision from the store, asks the user through the prompter when
// there is none, records the answer and turns refusals and unanswered prompts into VornErrors an
// AI client can relay. Requests that need the same answer at the same time share one prompt,
// and an allow-once answer that arrives after its request gave up serves that request's retry
// for a while. With a prompter that asks in groups, a request without a save folder is asked
// for all the scopes it lacks in one prompt per client.
//
// An actor: its state lives on its own strand and callers on any executor just co_await. Each
// prompt runs in a task of its own that nobody cancels; a request cancelled while it waits goes
// on waiting for the answer, so that an allow-once given to nobody is kept for the retry. The
// gate, its store and its prompter must outlive every call and every prompt.
class ConsentGate {
public:
    using Clock = std::function<Date()>;
    // Told, and awaited, each time a request starts to wait for a prompt: the scope asked and
    // how long the prompter gives the user. Its failures are ignored.
    using WaitFunction = std::function<asio::awaitable<void>(
        ConsentScope, std::optional<ConsentPrompter::Duration>)>;

    static constexpr std::chrono::seconds defaultLateAllowOnceLifetime{30};

    // Without a prompter nobody can be asked, and undecided requests fail. The session is a
    // UUID fresh at each launch: allowSession answers count only while it is the same.
    ConsentGate(asio::any_io_executor executor, std::shared_ptr<ConsentStore> store,
                std::shared_ptr<ConsentPrompter> prompter, std::string sessionID, Clock now = {},
                ConsentPrompter::Duration lateAllowOnceLifetime = defaultLateAllowOnceLifetime);
    ~ConsentGate();

    const std::shared_ptr<ConsentStore>& store() const { return m_store; }
    const std::string& sessionID() const { return m_sessionID; }
    ConsentPrompter::Duration lateAllowOnceLifetime() const { return m_lateAllowOnceLifetime; }

    // The decision that lets the request run (allowOnce, allowSession or allowAlways; for several
    // scopes that of request.scope). A refusal is thrown as VornError: consent_denied,
    // consent_required with nobody to ask, cancelled_by_user for a request that gave up before
    // its allow-once answer came.
    asio::awaitable<ConsentDecision> authorize(ConsentRequest request, WaitFunction onWaitFor = {});

    asio::awaitable<std::vector<ConsentScope>> grantedScopes(ClientIdentity client);
    asio::awaitable<std::vector<std::string>> allowedSaveFolders(ClientIdentity client);

    // The settings' changes. Failures to save are thrown; decide fails with not_found for a
    // client without stored decisions.
    asio::awaitable<void> decide(std::string clientKey, ConsentScope scope,
                                 ConsentDecision decision);
    asio::awaitable<void> revoke(std::string clientKey, std::optional<ConsentScope> scope);
    asio::awaitable<void> revokeSaveFolder(std::string clientKey, std::string folder);

    // True for the errors of prompts that got no answer, which are no denial.
    static bool isUnanswered(const VornError& error);

private:
    struct PromptKey {
        std::string clientKey;
        ConsentScope scope;
        std::optional<std::string> folder;

        auto operator<=>(const PromptKey&) const = default;
    };
    struct SinglePrompt;
    struct GroupPrompt;
    using ScopeWait = std::function<asio::awaitable<void>()>;

    asio::awaitable<ConsentDecision> authorizeOnStrand(ConsentRequest request,
                                                       WaitFunction onWaitFor);
    asio::awaitable<ConsentDecision> authorizeOne(ConsentRequest request, ScopeWait onWait);
    asio::awaitable<ConsentDecision> authorizeGrouped(ConsentRequest request,
                                                      WaitFunction onWaitFor);
    asio::awaitable<void> runSinglePrompt(ConsentRequest request, PromptKey key,
                                          std::shared_ptr<SinglePrompt> prompt);
    asio::awaitable<void> runGroupPrompt(ConsentRequest request,
                                         std::shared_ptr<GroupPrompt> prompt);

    void keepLateAllowOnce(const PromptKey& key);
    bool takeLateAllowOnce(const PromptKey& key, Date at, bool cancelled);
    bool takeLateAllowOnce(const std::string& clientKey, const std::vector<ConsentScope>& scopes,
                           Date at, bool cancelled);
    void forgetLateAllowOnce(const std::function<bool(const PromptKey&)>& matches);
    void pruneOnce();
    std::optional<ConsentPrompter::Duration> promptTimeout() const;

    platform::Strand m_strand;
    const std::shared_ptr<ConsentStore> m_store;
    const std::shared_ptr<ConsentPrompter> m_prompter;
    const std::string m_sessionID;
    const Clock m_now;
    const ConsentPrompter::Duration m_lateAllowOnceLifetime;
    // All on m_strand.
    std::map<PromptKey, std::shared_ptr<SinglePrompt>> m_inFlight;
    std::map<std::string, std::shared_ptr<GroupPrompt>> m_groupInFlight;
    std::map<PromptKey, Date> m_lateAllowOnce; // expiry of each held answer
    bool m_pruned = false;
};

} // namespace vorn
