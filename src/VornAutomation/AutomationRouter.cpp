#include "VornAutomation/AutomationRouter.hpp"

namespace vorn {

std::vector<AutomationMethod> AutomationRouter::registeredMethods() const {
    std::vector<AutomationMethod> methods;
    for (const auto method : allAutomationMethods())
        if (m_routes.contains(method)) methods.push_back(method);
    return methods;
}

asio::awaitable<EncodedJSON> AutomationRouter::handle(AutomationRequest request,
                                                      std::shared_ptr<ConnectionContext> context) {
    const auto route = m_routes.find(request.method);
    if (route == m_routes.end())
        throw VornError(AutomationErrorCodes::methodNotFound,
                        std::string(rawValue(request.method)) + " is not implemented");
    co_return co_await route->second(std::move(request), std::move(context));
}

} // namespace vorn
