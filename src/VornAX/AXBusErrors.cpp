#include "VornAX/AXBusErrors.hpp"

namespace vorn::AXBusErrors {

void check(const platform::AccessibleError& error) {
    using platform::AccessibleStatus;
    switch (error.status()) {
    case AccessibleStatus::unsupported:
    case AccessibleStatus::noValue:
        return;
    case AccessibleStatus::invalidElement:
        throw AXReadFailure::invalidElement();
    case AccessibleStatus::cannotComplete:
        throw AXReadFailure::cannotComplete();
    case AccessibleStatus::disabled:
        throw AXReadFailure::apiDisabled();
    case AccessibleStatus::failed:
        break;
    }
    throw AXReadFailure::other(error.code());
}

} // namespace vorn::AXBusErrors
