#include "VornAutomation/ConsentGate.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include <asio/detached.hpp>
#include <asio/dispatch.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <spdlog/logger.h>

#include <algorithm>

namespace vorn {
namespace {

using namespace std::chrono_literals;
using StringCatalogue::text;

// A standing decision's use is written at most this often, so that a busy client does not
// rewrite the consent file on every request.
constexpr auto touchInterval = 60s;

const std::shared_ptr<spdlog::logger>& log() {
    static const auto logger = VornLog::logger("VornAutomation");
    return logger;
}

std::string joinedNames(const std::vector<ConsentScope>& scopes) {
    std::string out;
    for (const ConsentScope scope : scopes) {
        if (!out.empty()) out += ',';
        out += rawValue(scope);
    }
    return out;
}

std::string outcomeName(const ConsentPromptOutcome& outcome) {
    if (outcome.kind != ConsentPromptOutcome::Kind::decided) return "no answer";
    return std::string(rawValue(*outcome.decision));
}

bool dueForTouch(const ConsentRecord& record, Date at) {
    return !record.lastUsedAt || at - *record.lastUsedAt >= touchInterval;
}

VornError consentRequired(const ConsentRequest& request) {
    const auto& client = request.client.displayName;
    if (request.saveFolder)
        return {VornError::Code::consentRequired,
                text(strings::consentRequiredSaveFolder,
                     {{"client", client}, {"subject", request.subject()}})};
    return {VornError::Code::consentRequired,
            text(strings::consentRequiredScope, {{"client", client},
                                                 {"scope", rawValue(request.scope)},
                                                 {"product", ProductIdentity::name()}})};
}

VornError denied(const ConsentRequest& request, bool now) {
    const auto& client = request.client.displayName;
    if (const auto folder = request.folderShown())
        return {
            VornError::Code::consentDenied,
            text(strings::consentDeniedSaveFolder,
                 {{"client", client}, {"folder", *folder}, {"product", ProductIdentity::name()}})};
    return {VornError::Code::consentDenied,
            text(now ? strings::consentDeniedNow : strings::consentDeniedStored,
                 {{"client", client}, {"scope", rawValue(request.scope)}})};
}

VornError unanswered(const ConsentRequest& request, const ConsentPromptOutcome& outcome) {
    const auto& client = request.client.displayName;
    const auto& product = ProductIdentity::name();
    if (outcome.kind == ConsentPromptOutcome::Kind::timedOut) {
        if (outcome.seconds)
            return {VornError::Code::consentDenied,
                    text(strings::consentPromptTimedOut,
                         {{"client", client},
                          {"product", product},
                          {"seconds", std::to_string(*outcome.seconds)}})};
        return {VornError::Code::consentDenied, text(strings::consentPromptTimedOutInTime,
                                                     {{"client", client}, {"product", product}})};
    }
    return {VornError::Code::consentDenied,
            text(strings::consentPromptClosed, {{"client", client}, {"product", product}})};
}

VornError gaveUp(const ConsentRequest& request) {
    return VornError::cancelledByUser(
        text(strings::consentCancelledBeforeAllowOnce, {{"method", rawValue(request.method)},
                                                        {"client", request.client.displayName},
                                                        {"subject", request.subject()}}));
}

asio::awaitable<bool> isCancelled() {
    const auto state = co_await asio::this_coro::cancellation_state;
    co_return state.cancelled() != asio::cancellation_type::none;
}

// Calls the caller's wait function; a notification that cannot be sent changes nothing here.
asio::awaitable<void> tellWaiting(const ConsentGate::WaitFunction& onWaitFor, ConsentScope scope,
                                  std::optional<ConsentPrompter::Duration> timeout) {
    if (!onWaitFor) co_return;
    try {
        co_await onWaitFor(scope, timeout);
    } catch (...) {
    }
}

} // namespace

// A prompt in flight and its result, on the gate's strand. Waiters sleep on a timer that never
// fires by itself; finishing cancels it, which wakes them all.
template <class Result>
struct PromptState {
    explicit PromptState(const asio::any_io_executor& executor)
        : finished(executor, std::chrono::steady_clock::time_point::max()) {}

    void finish(Result value) {
        result = std::move(value);
        finished.cancel();
    }

    // Waits for the result. A waiter whose request is cancelled keeps waiting; with
    // `marksAbandoned` it first marks the prompt abandoned, which only its opener does.
    asio::awaitable<Result> wait(bool marksAbandoned) {
        while (!result) {
            if (marksAbandoned && co_await isCancelled()) abandoned = true;
            asio::error_code ignored;
            co_await finished.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
        }
        // A cancellation noticed only now came after the answer was read: the request then runs
        // on that answer, since nothing was kept for a retry.
        co_return *result;
    }

    std::optional<Result> result;
    asio::steady_timer finished;
    bool abandoned = false; // read and written on the strand only, where waiter and task run
};

struct ConsentGate::SinglePrompt : PromptState<ConsentPromptOutcome> {
    using PromptState::PromptState;
};

struct ConsentGate::GroupPrompt : PromptState<ConsentPromptAnswer> {
    using PromptState::PromptState;
    std::vector<ConsentScope> scopes; // asked for, in order
};

ConsentGate::ConsentGate(asio::any_io_executor executor, std::shared_ptr<ConsentStore> store,
                         std::shared_ptr<ConsentPrompter> prompter, std::string sessionID,
                         Clock now, ConsentPrompter::Duration lateAllowOnceLifetime)
    : m_strand(platform::makeStrand(executor)), m_store(std::move(store)),
      m_prompter(std::move(prompter)), m_sessionID(std::move(sessionID)),
      m_now(now ? std::move(now) : Clock([] { return std::chrono::system_clock::now(); })),
      m_lateAllowOnceLifetime(lateAllowOnceLifetime) {}

ConsentGate::~ConsentGate() = default;

bool ConsentGate::isUnanswered(const VornError& error) {
    return error.code() == VornError::Code::consentDenied &&
           error.message().find("this is not a denial") != std::string::npos;
}

std::optional<ConsentPrompter::Duration> ConsentGate::promptTimeout() const {
    return m_prompter ? m_prompter->promptTimeout() : std::nullopt;
}

asio::awaitable<ConsentDecision> ConsentGate::authorize(ConsentRequest request,
                                                        WaitFunction onWaitFor) {
    co_return co_await platform::runOn(m_strand,
                                       authorizeOnStrand(std::move(request), std::move(onWaitFor)));
}

asio::awaitable<ConsentDecision> ConsentGate::authorizeOnStrand(ConsentRequest request,
                                                                WaitFunction onWaitFor) {
    // A cancelled request goes on to its answer; it must see the cancellation, not be thrown
    // out of its waits by it.
    co_await asio::this_coro::throw_if_cancelled(false);
    co_await asio::this_coro::reset_cancellation_state(asio::enable_total_cancellation());
    if (!request.saveFolder && m_prompter && m_prompter->asksInGroups())
        co_return co_await authorizeGrouped(std::move(request), std::move(onWaitFor));

    std::optional<ConsentDecision> first;
    for (const ConsentScope scope : request.neededScopes()) {
        ConsentRequest one = request;
        one.scope = scope;
        one.additionalScopes.clear();
        const auto decision = co_await authorizeOne(
            std::move(one), [&onWaitFor, scope, this]() -> asio::awaitable<void> {
                co_await tellWaiting(onWaitFor, scope, promptTimeout());
            });
        if (!first) first = decision;
    }
    co_return *first;
}

asio::awaitable<ConsentDecision> ConsentGate::authorizeOne(ConsentRequest request,
                                                           ScopeWait onWait) {
    pruneOnce();
    const auto& digest = request.client.executableDigest;
    const PromptKey key{request.client.consentKey(), request.scope, request.saveFolder};
    std::shared_ptr<SinglePrompt> lastWaited;
    const auto openOther = [&]() -> std::shared_ptr<SinglePrompt> {
        const auto open = m_inFlight.find(key);
        if (open == m_inFlight.end() || open->second == lastWaited) return nullptr;
        return open->second;
    };

    for (;;) {
        if (const auto open = openOther()) {
            co_await onWait();
            const auto outcome = co_await open->wait(false);
            if (outcome.isDecided(ConsentDecision::allowOnce) && co_await isCancelled())
                throw gaveUp(request);
            if (outcome.kind != ConsentPromptOutcome::Kind::decided)
                throw unanswered(request, outcome);
            // Whatever it recorded is read from the store; a shared allow-once grants nothing.
            lastWaited = open;
            continue;
        }

        const Date at = m_now();
        const auto policy = m_store->policy();
        const auto& clientKey = key.clientKey;
        const auto status =
            request.saveFolder
                ? policy->saveFolderStatus(clientKey, *request.saveFolder, m_sessionID, digest)
                : policy->status(clientKey, request.scope, m_sessionID, digest);
        if (status.kind == ConsentStatus::Kind::denied) throw denied(request, false);
        if (status.kind == ConsentStatus::Kind::allowed) {
            const ClientConsent& client = policy->clients.at(clientKey);
            try {
                if (request.saveFolder) {
                    const auto covering = client.saveFolderRecord(*request.saveFolder);
                    if (dueForTouch(covering->record, at))
                        m_store->update([&](ConsentPolicy& p) {
                            p.touchSaveFolder(clientKey, covering->folder, at);
                        });
                } else if (dueForTouch(*client[request.scope], at)) {
                    m_store->update(
                        [&](ConsentPolicy& p) { p.touch(clientKey, request.scope, at); });
                }
            } catch (const VornError&) {
                // Only the time of last use is lost; the request goes ahead.
            }
            co_return *status.decision;
        }

        if (takeLateAllowOnce(key, at, co_await isCancelled()))
            co_return ConsentDecision::allowOnce;
        if (openOther()) continue;
        if (!m_prompter) throw consentRequired(request);

        auto prompt = std::make_shared<SinglePrompt>(m_strand);
        m_inFlight[key] = prompt;
        asio::co_spawn(m_strand, runSinglePrompt(request, key, prompt), asio::detached);
        co_await onWait();
        const auto outcome = co_await prompt->wait(true);
        if (const auto open = m_inFlight.find(key);
            open != m_inFlight.end() && open->second == prompt)
            m_inFlight.erase(open);

        if (outcome.kind != ConsentPromptOutcome::Kind::decided) throw unanswered(request, outcome);
        if (*outcome.decision == ConsentDecision::allowOnce && prompt->abandoned)
            throw gaveUp(request);
        if (*outcome.decision == ConsentDecision::deny) throw denied(request, true);
        co_return *outcome.decision;
    }
}

asio::awaitable<void> ConsentGate::runSinglePrompt(ConsentRequest request, PromptKey key,
                                                   std::shared_ptr<SinglePrompt> prompt) {
    ConsentPromptOutcome outcome;
    try {
        outcome = co_await m_prompter->consentOutcome(request);
    } catch (...) {
        // A prompter must not fail; one that does has shown no answer.
        outcome = ConsentPromptOutcome::dismissed();
    }
    co_await asio::dispatch(m_strand, asio::use_awaitable);
    log()->info("Consent for {}, {}: {}", request.client.displayName,
                request.saveFolder ? std::string("save folder")
                                   : std::string(rawValue(request.scope)),
                outcomeName(outcome));
    if (outcome.kind == ConsentPromptOutcome::Kind::decided) {
        if (*outcome.decision == ConsentDecision::allowOnce && prompt->abandoned)
            keepLateAllowOnce(key);
        try {
            const Date at = m_now();
            m_store->update([&](ConsentPolicy& policy) {
                if (request.saveFolder)
                    policy.recordSaveFolder(*outcome.decision, request.client, *request.saveFolder,
                                            at, m_sessionID);
                else
                    policy.record(*outcome.decision, request.client, request.scope, at,
                                  m_sessionID);
            });
        } catch (const VornError&) {
            // Unrecorded, the next request finds nothing stored and asks again.
        }
    }
    prompt->finish(outcome);
}

asio::awaitable<ConsentDecision> ConsentGate::authorizeGrouped(ConsentRequest request,
                                                               WaitFunction onWaitFor) {
    pruneOnce();
    const std::string clientKey = request.client.consentKey();
    const auto& digest = request.client.executableDigest;
    const auto needed = request.neededScopes();
    std::shared_ptr<GroupPrompt> lastWaited;
    const auto openOther = [&]() -> std::shared_ptr<GroupPrompt> {
        const auto open = m_groupInFlight.find(clientKey);
        if (open == m_groupInFlight.end() || open->second == lastWaited) return nullptr;
        return open->second;
    };

    for (;;) {
        if (const auto open = openOther()) {
            // Any open prompt of the client is waited for; what it asks for only decides what
            // the wait reports and whether its lack of an answer ends this request.
            std::optional<ConsentScope> covered;
            for (const ConsentScope scope : needed)
                if (std::find(open->scopes.begin(), open->scopes.end(), scope) !=
                    open->scopes.end()) {
                    covered = scope;
                    break;
                }
            co_await tellWaiting(onWaitFor, covered.value_or(request.scope), promptTimeout());
            const auto answer = co_await open->wait(false);
            if (covered) {
                if (answer.outcome.kind != ConsentPromptOutcome::Kind::decided) {
                    ConsentRequest asked = request;
                    asked.scope = *covered;
                    throw unanswered(asked, answer.outcome);
                }
                if (answer.outcome.isDecided(ConsentDecision::allowOnce) && co_await isCancelled())
                    throw gaveUp(request);
            }
            lastWaited = open;
            continue;
        }

        const Date at = m_now();
        const auto policy = m_store->policy();
        const auto client = policy->clients.find(clientKey);
        std::vector<ConsentScope> missing;
        std::vector<ConsentScope> granted;
        std::optional<ConsentDecision> primary;
        for (const ConsentScope scope : needed) {
            const ConsentRecord* record =
                client == policy->clients.end() ? nullptr : client->second[scope];
            if (record && record->decision == ConsentDecision::deny) {
                ConsentRequest refused = request;
                refused.scope = scope;
                throw denied(refused, false);
            }
            if (record && record->grants(m_sessionID, digest)) {
                granted.push_back(scope);
                if (scope == request.scope) primary = record->decision;
            } else {
                missing.push_back(scope);
            }
        }

        if (missing.empty()) {
            std::vector<ConsentScope> due;
            for (const ConsentScope scope : granted)
                if (dueForTouch(*client->second[scope], at)) due.push_back(scope);
            if (!due.empty()) {
                try {
                    m_store->update([&](ConsentPolicy& p) {
                        for (const ConsentScope scope : due) p.touch(clientKey, scope, at);
                    });
                } catch (const VornError&) {
                }
            }
            co_return *primary;
        }

        if (takeLateAllowOnce(clientKey, missing, at, co_await isCancelled()))
            co_return primary.value_or(ConsentDecision::allowOnce);
        if (openOther()) continue;

        ConsentRequest grouped = request;
        grouped.scope = missing.front();
        grouped.additionalScopes.assign(missing.begin() + 1, missing.end());
        grouped.plan = ConsentPromptPlan::make(missing, clientKey, *policy, m_sessionID, digest);
        auto prompt = std::make_shared<GroupPrompt>(m_strand);
        prompt->scopes = missing;
        m_groupInFlight[clientKey] = prompt;
        asio::co_spawn(m_strand, runGroupPrompt(grouped, prompt), asio::detached);
        co_await tellWaiting(onWaitFor, grouped.scope, promptTimeout());
        const auto answer = co_await prompt->wait(true);
        if (const auto open = m_groupInFlight.find(clientKey);
            open != m_groupInFlight.end() && open->second == prompt)
            m_groupInFlight.erase(open);

        const auto& outcome = answer.outcome;
        if (outcome.kind != ConsentPromptOutcome::Kind::decided) throw unanswered(grouped, outcome);
        if (*outcome.decision == ConsentDecision::allowOnce && prompt->abandoned)
            throw gaveUp(grouped);
        if (*outcome.decision == ConsentDecision::deny) throw denied(grouped, true);
        co_return primary.value_or(*outcome.decision);
    }
}

asio::awaitable<void> ConsentGate::runGroupPrompt(ConsentRequest request,
                                                  std::shared_ptr<GroupPrompt> prompt) {
    ConsentPromptAnswer answer;
    try {
        answer = co_await m_prompter->consentAnswer(request);
    } catch (...) {
        answer = {ConsentPromptOutcome::dismissed(), {}};
    }
    co_await asio::dispatch(m_strand, asio::use_awaitable);
    const ConsentPromptPlan& plan = *request.plan;
    std::vector<ConsentScope> extras;
    for (const ConsentScope scope : plan.offered)
        if (answer.alsoAllowed.contains(scope)) extras.push_back(scope);
    std::vector<ConsentScope> named = plan.needed;
    named.insert(named.end(), extras.begin(), extras.end());
    log()->info("Consent for {}, {}: {}", request.client.displayName, joinedNames(named),
                outcomeName(answer.outcome));

    const auto& outcome = answer.outcome;
    if (outcome.kind == ConsentPromptOutcome::Kind::decided) {
        const ConsentDecision decision = *outcome.decision;
        const std::string clientKey = request.client.consentKey();
        if (decision == ConsentDecision::allowOnce && prompt->abandoned)
            for (const ConsentScope scope : prompt->scopes)
                keepLateAllowOnce({clientKey, scope, std::nullopt});
        // Ticked extras never receive a one-time or a refusing answer.
        const bool standing =
            decision == ConsentDecision::allowSession || decision == ConsentDecision::allowAlways;
        const auto& recorded = standing ? named : plan.needed;
        try {
            const Date at = m_now();
            m_store->update([&](ConsentPolicy& policy) {
                for (const ConsentScope scope : recorded)
                    policy.record(decision, request.client, scope, at, m_sessionID);
            });
        } catch (const VornError&) {
        }
    }
    prompt->finish(std::move(answer));
}

void ConsentGate::keepLateAllowOnce(const PromptKey& key) {
    m_lateAllowOnce[key] =
        m_now() + std::chrono::duration_cast<Date::duration>(m_lateAllowOnceLifetime);
    log()->info("Consent: kept a late allow once for the retry ({})", rawValue(key.scope));
}

bool ConsentGate::takeLateAllowOnce(const PromptKey& key, Date at, bool cancelled) {
    const auto held = m_lateAllowOnce.find(key);
    if (held == m_lateAllowOnce.end()) return false;
    if (at > held->second) {
        m_lateAllowOnce.erase(held);
        return false;
    }
    if (cancelled) return false; // kept for a retry that will still run
    m_lateAllowOnce.erase(held);
    return true;
}

bool ConsentGate::takeLateAllowOnce(const std::string& clientKey,
                                    const std::vector<ConsentScope>& scopes, Date at,
                                    bool cancelled) {
    if (cancelled) return false;
    for (const ConsentScope scope : scopes) {
        const auto held = m_lateAllowOnce.find({clientKey, scope, std::nullopt});
        // Nothing is removed on a miss: the other scopes' answers stay for a later retry.
        if (held == m_lateAllowOnce.end() || at > held->second) return false;
    }
    for (const ConsentScope scope : scopes) m_lateAllowOnce.erase({clientKey, scope, std::nullopt});
    return true;
}

void ConsentGate::forgetLateAllowOnce(const std::function<bool(const PromptKey&)>& matches) {
    std::erase_if(m_lateAllowOnce, [&](const auto& entry) { return matches(entry.first); });
}

void ConsentGate::pruneOnce() {
    if (m_pruned) return;
    m_pruned = true;
    const auto policy = m_store->policy();
    ConsentPolicy pruned = *policy;
    pruned.pruneExpired(m_sessionID);
    if (pruned == *policy) return;
    try {
        m_store->update([this](ConsentPolicy& p) { p.pruneExpired(m_sessionID); });
    } catch (const VornError&) {
        // The expired records stay on disk; none of them counts anyway.
    }
}

asio::awaitable<std::vector<ConsentScope>> ConsentGate::grantedScopes(ClientIdentity client) {
    co_return co_await platform::runOn(
        m_strand,
        [](ConsentGate* self, ClientIdentity c) -> asio::awaitable<std::vector<ConsentScope>> {
            self->pruneOnce();
            co_return self->m_store->policy()->grantedScopes(c.consentKey(), self->m_sessionID,
                                                             c.executableDigest);
        }(this, std::move(client)));
}

asio::awaitable<std::vector<std::string>> ConsentGate::allowedSaveFolders(ClientIdentity client) {
    co_return co_await platform::runOn(
        m_strand,
        [](ConsentGate* self, ClientIdentity c) -> asio::awaitable<std::vector<std::string>> {
            self->pruneOnce();
            co_return self->m_store->policy()->allowedSaveFolders(c.consentKey(), self->m_sessionID,
                                                                  c.executableDigest);
        }(this, std::move(client)));
}

asio::awaitable<void> ConsentGate::decide(std::string clientKey, ConsentScope scope,
                                          ConsentDecision decision) {
    co_await platform::runOn(
        m_strand,
        [](ConsentGate* self, std::string key, ConsentScope s,
           ConsentDecision d) -> asio::awaitable<void> {
            self->forgetLateAllowOnce([&](const PromptKey& held) {
                return held.clientKey == key && held.scope == s && !held.folder;
            });
            const Date at = self->m_now();
            if (!self->m_store->policy()->clients.contains(key))
                throw VornError(VornError::Code::notFound, text(strings::consentRecordNotFound));
            self->m_store->update(
                [&](ConsentPolicy& policy) { policy.record(d, key, s, at, self->m_sessionID); });
            log()->info("Consent set in Settings: {} {}", rawValue(s), rawValue(d));
            co_return;
        }(this, std::move(clientKey), scope, decision));
}

asio::awaitable<void> ConsentGate::revoke(std::string clientKey,
                                          std::optional<ConsentScope> scope) {
    co_await platform::runOn(
        m_strand,
        [](ConsentGate* self, std::string key,
           std::optional<ConsentScope> s) -> asio::awaitable<void> {
            self->forgetLateAllowOnce([&](const PromptKey& held) {
                return held.clientKey == key && (!s || (held.scope == *s && !held.folder));
            });
            self->m_store->update([&](ConsentPolicy& policy) { policy.revoke(key, s); });
            log()->info("Consent revoked: {}",
                        s ? std::string(rawValue(*s)) : std::string("every scope"));
            co_return;
        }(this, std::move(clientKey), scope));
}

asio::awaitable<void> ConsentGate::revokeSaveFolder(std::string clientKey, std::string folder) {
    co_await platform::runOn(
        m_strand, [](ConsentGate* self, std::string key, std::string f) -> asio::awaitable<void> {
            self->forgetLateAllowOnce(
                [&](const PromptKey& held) { return held.clientKey == key && held.folder == f; });
            self->m_store->update([&](ConsentPolicy& policy) { policy.revokeSaveFolder(key, f); });
            log()->info("Consent revoked: a save folder");
            co_return;
        }(this, std::move(clientKey), std::move(folder)));
}

} // namespace vorn
