#pragma once

#include "VornAutomation/AutomationErrorMapping.hpp"
#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/ClientIdentity.hpp"
#include "VornAutomation/EncodedJSON.hpp"
#include "VornAutomation/HelloMessages.hpp"
#include "VornAutomation/JSONRPC.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "VornCore/JSON/JSONValue.hpp"
#include "VornCore/VornError.hpp"

#include <asio/awaitable.hpp>

#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// One decoded request, as handlers receive it.
struct AutomationRequest {
    AutomationRequest(RPCID id, AutomationMethod method, std::optional<JSONValue> params)
        : id(std::move(id)), method(method), params(std::move(params)) {}

    RPCID id;
    AutomationMethod method;
    std::optional<JSONValue> params; // absent when the request carried none

    // The params as T; absent params and null read as an empty object, so a type whose
    // members are all optional decodes from a request without params. Throws VornError
    // invalid_argument: "Invalid params: …" for a decoding fault, or the message of an error
    // the type's own decoding raised.
    template <class T>
    T decodeParams() const {
        JSONValue value = params.value_or(JSONValue(JSONValue::Object{}));
        if (value.kind() == JSONValue::Kind::null) value = JSONValue(JSONValue::Object{});
        try {
            return WireCoding::decodeValue<T>(value);
        } catch (...) {
            throw VornError(VornError::Code::invalidArgument,
                            AutomationErrorMapping::rpcError(std::current_exception()).message);
        }
    }
};

// What a handler knows of the connection its request came on: its number, the peer, the hello
// the client sent, a way to send notifications back, and a small store of per-connection
// values. Shared by the connection and every request task of it, and may outlive the
// connection; every member may be called from any thread.
class ConnectionContext {
public:
    // Takes the bytes of one encoded message without its line end; returns once they are
    // written, or throws VornError (io_error "Connection is closed" on a closed connection).
    using Sink = std::function<asio::awaitable<void>(std::string)>;

    ConnectionContext(std::uint64_t connectionID, ClientIdentity client, Sink sink);

    // For calls made inside the app without a socket. Without a sink, every notification is
    // accepted and dropped.
    static std::shared_ptr<ConnectionContext> inProcess(ClientIdentity client,
                                                        std::optional<HelloParams> hello,
                                                        std::uint64_t connectionID = 0,
                                                        Sink notificationSink = {});

    std::uint64_t connectionID() const { return m_connectionID; }
    const ClientIdentity& client() const { return m_client; }

    std::optional<HelloParams> hello() const;
    void setHello(HelloParams hello);
    bool isConnected() const;
    void markClosed();

    // Sends {"jsonrpc","method","params"} through the sink. Throws VornError internal_error
    // "Could not encode notification " + method when the params cannot be encoded, and the
    // sink's error unchanged.
    template <class Params>
    asio::awaitable<void> notify(std::string method, const Params& params) {
        std::string bytes;
        try {
            bytes = encodeNotification(method, WireCoding::valueOf(params));
        } catch (...) {
            throw VornError::internalError("Could not encode notification " + method);
        }
        co_await m_sink(std::move(bytes));
    }

    // "progress" for the request; absent fields are left out, and the fraction is passed on
    // as given.
    asio::awaitable<void> reportProgress(RPCID requestID, std::optional<double> fraction,
                                         std::optional<std::string> message);

    // The value stored under the key, or none; storing none removes the key.
    std::optional<std::any> value(const std::string& key) const;
    void setValue(const std::string& key, std::optional<std::any> value);

private:
    static std::string encodeNotification(const std::string& method, JSONValue params);

    const std::uint64_t m_connectionID;
    const ClientIdentity m_client;
    const Sink m_sink;

    mutable std::mutex m_mutex; // held only to copy a field in or out
    std::optional<HelloParams> m_hello;
    bool m_closed = false;
    std::map<std::string, std::any, std::less<>> m_values;
};

// The seam between the transport and the method handlers. Implementations are called from
// many coroutines at once. The result comes back already encoded; any thrown error becomes a
// JSON-RPC error object through AutomationErrorMapping.
class AutomationHandler {
public:
    virtual ~AutomationHandler() = default;
    virtual asio::awaitable<EncodedJSON> handle(AutomationRequest request,
                                                std::shared_ptr<ConnectionContext> context) = 0;
};

// Optionally adopted by a handler that also serves method names outside the catalogue.
class UnlistedMethodHandling {
public:
    virtual ~UnlistedMethodHandling() = default;
    virtual bool handlesUnlistedMethod(std::string_view name) const = 0;
    virtual asio::awaitable<EncodedJSON>
    handleUnlisted(std::string name, std::optional<JSONValue> params,
                   std::shared_ptr<ConnectionContext> context) = 0;
};

} // namespace vorn
