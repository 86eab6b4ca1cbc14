#include "VornAutomation/ConsentStore.hpp"

#include "VornAutomation/PrivateFiles.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "VornCore/Files/FileReading.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/logger.h>

namespace vorn {
namespace {

const std::shared_ptr<spdlog::logger>& log() {
    static const auto logger = VornLog::logger("VornAutomation");
    return logger;
}

} // namespace

ConsentStore::ConsentStore(std::filesystem::path fileURL) : m_fileURL(std::move(fileURL)) {}

std::filesystem::path ConsentStore::defaultFileURL(const platform::UserFolders& folders) {
    return ProductIdentity::supportDirectory(folders) / "agent-consent.json";
}

std::shared_ptr<const ConsentPolicy> ConsentStore::policy() {
    std::lock_guard lock(m_mutex);
    return cachedOrLoaded();
}

std::shared_ptr<const ConsentPolicy> ConsentStore::update(const Change& change) {
    std::lock_guard lock(m_mutex);
    auto changed = std::make_shared<ConsentPolicy>(*cachedOrLoaded());
    change(*changed);
    save(*changed);
    m_cached = changed;
    return changed;
}

void ConsentStore::invalidate() {
    std::lock_guard lock(m_mutex);
    m_cached.reset();
}

std::shared_ptr<const ConsentPolicy> ConsentStore::cachedOrLoaded() {
    if (!m_cached) m_cached = std::make_shared<const ConsentPolicy>(load());
    return m_cached;
}

ConsentPolicy ConsentStore::load() const {
    std::optional<std::string> bytes;
    try {
        bytes = FileReading::readIfPresent(m_fileURL);
    } catch (const VornError& error) {
        log()->error("Consent file unreadable; starting empty ({})", error.message());
        moveAside();
        return {};
    }
    if (!bytes) return {};
    try {
        return WireCoding::decode<ConsentPolicy>(*bytes);
    } catch (const std::exception& error) {
        log()->error("Consent file corrupt; moved aside and starting empty ({})", error.what());
        moveAside();
        return {};
    }
}

void ConsentStore::moveAside() const {
    // Both steps may fail without harm: a file left in place is replaced by the next save.
    std::filesystem::path aside = m_fileURL;
    aside += ".corrupt";
    std::error_code ignored;
    std::filesystem::remove_all(aside, ignored);
    std::filesystem::rename(m_fileURL, aside, ignored);
}

void ConsentStore::save(const ConsentPolicy& policy) const {
    std::string bytes;
    try {
        // Sorted keys, one member per line: a person comparing two versions sees what changed.
        bytes = sortedJSON(policy.toJSON())
                    .dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        bytes += '\n';
    } catch (const std::exception&) {
        throw VornError::internalError(StringCatalogue::text(strings::consentPolicyNotEncoded));
    }
    try {
        PrivateFiles::prepareDirectory(m_fileURL.parent_path());
        PrivateFiles::writeAtomically(bytes, m_fileURL);
    } catch (const VornError& error) {
        throw VornError::io(
            StringCatalogue::text(strings::consentPolicyNotSaved, {{"message", error.message()}}));
    }
}

} // namespace vorn
