#include "VornCLIKit/ErrorGuidance.hpp"

#include "VornAutomation/AutomationClient.hpp"
#include "VornAutomation/ConsentGate.hpp"

#include "VornCore/Files/FileProblem.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include <functional>
#include <string_view>

namespace vorn {

namespace {

struct Rule {
    std::string_view code;
    std::function<bool(const VornError&)> holds; // empty: always
    StringKey hint;
};

StringKey fileProblemHint(const VornError& error) {
    switch (classifyFileProblemMessage(error.message()).value_or(static_cast<FileProblem>(-1))) {
    case FileProblem::diskFull:
        return strings::hintDiskFull;
    case FileProblem::notWritable:
        return strings::hintNotWritable;
    case FileProblem::missing:
        return strings::hintMissingFile;
    }
    return strings::hintFileProblem;
}

// Tried in order; the first rule whose code matches and whose condition holds wins.
const std::vector<Rule>& rules() {
    static const std::vector<Rule> table = {
        {"app_not_running", {}, strings::hintAppNotRunning},
        {"app_unavailable", {}, strings::hintAppUnavailable},
        {"permission_denied", &AutomationClient::isSocketConnectDenied, strings::hintSocketRefused},
        {"permission_denied", {}, strings::hintPermissionDenied},
        {"consent_required", {}, strings::hintConsentRequired},
        {"consent_denied", &ConsentGate::isUnanswered, strings::hintConsentUnanswered},
        {"consent_denied", {}, strings::hintConsentDenied},
        {"clipboard_off", {}, strings::hintClipboardOff},
        {"rate_limited", {}, strings::hintRateLimited},
        {"review_cancelled", {}, strings::hintReviewCancelled},
        {"not_available", {}, strings::hintNotAvailable},
        {"share_not_configured", {}, strings::hintShareNotConfigured},
        {"upload_failed", {}, strings::hintUploadFailed},
        {"no_selection", {}, strings::hintNoSelection},
        {"no_subject_found", {}, strings::hintNoSubjectFound},
        {"excluded_by_policy", {}, strings::hintExcludedByPolicy},
        {"display_not_found", {}, strings::hintDisplayNotFound},
        {"window_not_found", {}, strings::hintWindowNotFound},
        {"anchor_not_resolved", {}, strings::hintAnchorNotResolved},
        {"cancelled_by_user", {}, strings::hintCancelledByUser},
        {"timeout", &AutomationClient::isWaitingForConsent, strings::hintTimeoutWaitingForConsent},
        {"timeout", {}, strings::hintTimeout},
        {"unsupported", {}, strings::hintUnsupported},
        {"method_not_found", {}, strings::hintUnsupported},
        {"too_many_requests", {}, strings::hintTooManyRequests},
        {"screen_unavailable", {}, strings::hintScreenUnavailable},
        {"not_found", {}, strings::hintNotFound},
        {"conflict", {}, strings::hintConflict},
        {"busy", {}, strings::hintBusy},
    };
    return table;
}

std::string filled(StringKey key) {
    return StringCatalogue::text(
        key, {{"product", ProductIdentity::name()}, {"cli", ProductIdentity::cliName()}});
}

} // namespace

std::optional<std::string> ErrorGuidance::hint(const VornError& error) {
    const std::string& code = error.code().rawValue();
    if (code == "io_error") return filled(fileProblemHint(error));
    for (const Rule& rule : rules())
        if (code == rule.code && (!rule.holds || rule.holds(error))) return filled(rule.hint);
    return std::nullopt;
}

} // namespace vorn
