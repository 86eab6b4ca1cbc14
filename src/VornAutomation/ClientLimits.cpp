#include "VornAutomation/ClientLimits.hpp"

namespace vorn {

bool ClientLimits::openConnection(const std::string& clientKey) {
    std::lock_guard lock(m_mutex);
    auto& counts = m_counts[clientKey];
    if (counts.connections >= m_maxConnections) {
        if (counts == Counts{}) m_counts.erase(clientKey);
        return false;
    }
    ++counts.connections;
    return true;
}

void ClientLimits::closeConnection(const std::string& clientKey) {
    std::lock_guard lock(m_mutex);
    const auto found = m_counts.find(clientKey);
    if (found == m_counts.end()) return;
    if (found->second.connections - 1 <= 0 && found->second.inFlight <= 0)
        m_counts.erase(found);
    else
        --found->second.connections;
}

bool ClientLimits::beginRequest(const std::string& clientKey) {
    std::lock_guard lock(m_mutex);
    auto& counts = m_counts[clientKey];
    if (counts.inFlight >= m_maxInFlight) {
        if (counts == Counts{}) m_counts.erase(clientKey);
        return false;
    }
    ++counts.inFlight;
    return true;
}

void ClientLimits::endRequest(const std::string& clientKey) {
    std::lock_guard lock(m_mutex);
    const auto found = m_counts.find(clientKey);
    if (found == m_counts.end()) return;
    if (found->second.connections <= 0 && found->second.inFlight - 1 <= 0)
        m_counts.erase(found);
    else
        --found->second.inFlight;
}

ClientLimits::Counts ClientLimits::counts(const std::string& clientKey) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_counts.find(clientKey);
    return found == m_counts.end() ? Counts{} : found->second;
}

} // namespace vorn
