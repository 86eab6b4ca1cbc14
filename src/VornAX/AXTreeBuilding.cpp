#include "VornAX/AXTreeBuilder.hpp"

#include "VornAX/AXGuidance.hpp"
#include "VornAX/AXText.hpp"

#include <cmath>

namespace vorn::AXTreeBuilding {

namespace {

constexpr std::int64_t roleLimit = 200;

bool isFinite(const ScreenRect& rect) {
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height);
}

// Zero, infinite or not a number.
bool hasNoArea(const ScreenRect& rect) {
    const double area = rect.width * rect.height;
    return !std::isfinite(area) || area == 0;
}

} // namespace

bool mayReadValue(const std::optional<std::string>& role,
                  const std::optional<std::string>& subrole) {
    if (role) return *role != secureTextFieldRole && !(subrole && *subrole == secureTextFieldRole);
    return !(subrole && *subrole == secureTextFieldRole);
}

UINode makeNode(const AXRawElement& raw, std::int64_t maxValueLength) {
    UINode node{.role = raw.role && !raw.role->empty() ? AXText::cut(*raw.role, roleLimit)
                                                       : "AXUnknown"};
    node.subrole = AXText::cutOptional(raw.subrole, roleLimit);
    node.title = AXText::cutOptional(raw.title, AXTreeOptions::textLimit);
    node.label = AXText::cutOptional(raw.label, AXTreeOptions::textLimit);
    node.identifier = AXText::cutOptional(raw.identifier, AXTreeOptions::textLimit);
    if (raw.frame && isFinite(*raw.frame)) node.frame = raw.frame->standardized();
    node.isEnabled = raw.isEnabled;
    node.isFocused = raw.isFocused;
    // Tested on the made node, so a value a source returned anyway is dropped too.
    if (!node.isSecureTextField()) node.value = AXText::cutOptional(raw.value, maxValueLength);
    return node;
}

VornError error(const AXReadFailure& failure) {
    switch (failure.kind()) {
    case AXReadFailure::Kind::invalidElement:
        return VornError(VornError::Code::windowNotFound, "the window or element no longer exists");
    case AXReadFailure::Kind::cannotComplete:
        return VornError(VornError::Code::timeout,
                         "the app did not answer Accessibility requests in time");
    case AXReadFailure::Kind::apiDisabled:
        return AXGuidance::notTrusted();
    case AXReadFailure::Kind::other:
        break;
    }
    return VornError(VornError::Code::internalError,
                     "Accessibility error " + std::to_string(failure.code()));
}

bool isVisible(const std::optional<ScreenRect>& frame, const std::optional<ScreenRect>& rootFrame) {
    if (!frame) return true;
    if (hasNoArea(*frame)) return false;
    if (!rootFrame || hasNoArea(*rootFrame)) return true;
    return frame->intersection(*rootFrame).has_value();
}

} // namespace vorn::AXTreeBuilding
