#include "VornAutomation/AutomationHandler.hpp"

#include "VornAutomation/ProtocolNotifications.hpp"

namespace vorn {

ConnectionContext::ConnectionContext(std::uint64_t connectionID, ClientIdentity client, Sink sink)
    : m_connectionID(connectionID), m_client(std::move(client)), m_sink(std::move(sink)) {}

std::shared_ptr<ConnectionContext> ConnectionContext::inProcess(ClientIdentity client,
                                                                std::optional<HelloParams> hello,
                                                                std::uint64_t connectionID,
                                                                Sink notificationSink) {
    if (!notificationSink)
        notificationSink = [](std::string) -> asio::awaitable<void> { co_return; };
    auto context = std::make_shared<ConnectionContext>(connectionID, std::move(client),
                                                       std::move(notificationSink));
    if (hello) context->setHello(std::move(*hello));
    return context;
}

std::optional<HelloParams> ConnectionContext::hello() const {
    std::lock_guard lock(m_mutex);
    return m_hello;
}

void ConnectionContext::setHello(HelloParams hello) {
    std::lock_guard lock(m_mutex);
    m_hello = std::move(hello);
}

bool ConnectionContext::isConnected() const {
    std::lock_guard lock(m_mutex);
    return !m_closed;
}

void ConnectionContext::markClosed() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
}

std::string ConnectionContext::encodeNotification(const std::string& method, JSONValue params) {
    return WireCoding::encode(RPCNotification(method, std::move(params)));
}

asio::awaitable<void> ConnectionContext::reportProgress(RPCID requestID,
                                                        std::optional<double> fraction,
                                                        std::optional<std::string> message) {
    const ProgressNotification progress{
        .requestID = std::move(requestID), .fraction = fraction, .message = std::move(message)};
    co_await notify(std::string(AutomationNotificationName::progress), progress);
}

std::optional<std::any> ConnectionContext::value(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end()) return std::nullopt;
    return found->second;
}

void ConnectionContext::setValue(const std::string& key, std::optional<std::any> value) {
    std::lock_guard lock(m_mutex);
    if (value)
        m_values[key] = std::move(*value);
    else
        m_values.erase(key);
}

} // namespace vorn
