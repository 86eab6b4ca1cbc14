#pragma once

#include <map>
#include <mutex>
#include <string>

namespace vorn {

// How many connections and running requests each client process has, shared by a server and
// all its connections so that one client cannot take more than its share over several
// connections. A key is kept only while one of its counts is above zero. Any thread.
class ClientLimits {
public:
    ClientLimits(int maxConnections, int maxInFlight)
        : m_maxConnections(maxConnections), m_maxInFlight(maxInFlight) {}

    // True when the connection or request was counted; false at the limit, counting nothing.
    bool openConnection(const std::string& clientKey);
    void closeConnection(const std::string& clientKey);
    bool beginRequest(const std::string& clientKey);
    void endRequest(const std::string& clientKey);

    struct Counts {
        int connections = 0;
        int inFlight = 0;
        bool operator==(const Counts&) const = default;
    };
    // For checks: the key's counts, zero when absent.
    Counts counts(const std::string& clientKey) const;

    int maxConnections() const { return m_maxConnections; }
    int maxInFlight() const { return m_maxInFlight; }

private:
    const int m_maxConnections;
    const int m_maxInFlight;
    mutable std::mutex m_mutex;
    std::map<std::string, Counts, std::less<>> m_counts;
};

} // namespace vorn
