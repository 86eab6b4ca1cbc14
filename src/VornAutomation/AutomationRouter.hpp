#pragma once

#include "VornAutomation/AutomationHandler.hpp"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vorn {

// The route table: one typed handler per method of the catalogue. Built once at start-up and
// then only read, so its routes may run for many requests at once; copies are independent.
class AutomationRouter final : public AutomationHandler {
public:
    using Route = std::function<asio::awaitable<EncodedJSON>(AutomationRequest,
                                                             std::shared_ptr<ConnectionContext>)>;

    // Spec names the method and its Params and Result types. The handler takes the decoded
    // params, the request and the context and returns a Spec::Result; a route registered
    // earlier for the method is replaced. Params that do not decode fail before the handler is
    // called; the result's encoding error is passed on unchanged.
    template <class Spec, class Handler>
    void registerHandler(Handler handler) {
        m_routes[Spec::method] =
            [handler = std::move(handler)](
                AutomationRequest request,
                std::shared_ptr<ConnectionContext> context) -> asio::awaitable<EncodedJSON> {
            auto params = request.decodeParams<typename Spec::Params>();
            typename Spec::Result result =
                co_await handler(std::move(params), request, std::move(context));
            co_return EncodedJSON::encoding(result);
        };
    }

    // In catalogue order, whatever the order of registration.
    std::vector<AutomationMethod> registeredMethods() const;

    // The method's route, or method_not_found "<wire name> is not implemented".
    asio::awaitable<EncodedJSON> handle(AutomationRequest request,
                                        std::shared_ptr<ConnectionContext> context) override;

private:
    std::map<AutomationMethod, Route> m_routes;
};

} // namespace vorn
