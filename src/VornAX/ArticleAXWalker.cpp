#include "VornAX/ArticleAXWalker.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace vorn {

namespace {

constexpr std::array<std::string_view, 3> valueRoles{"AXStaticText", "AXHeading", "AXCell"};

constexpr std::array<std::string_view, 15> leafRoles{
    "AXTextField",   "AXSecureTextField", "AXTextArea", "AXComboBox",
    "AXPopUpButton", "AXMenuButton",      "AXMenu",     "AXMenuBar",
    "AXSlider",      "AXScrollBar",       "AXCheckBox", "AXRadioButton",
    "AXIncrementor", "AXDateField",       "AXColorWell"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& roles, std::string_view role) {
    return std::find(roles.begin(), roles.end(), role) != roles.end();
}

} // namespace

bool ArticleAXRoles::isValueRole(std::string_view role) { return listed(valueRoles, role); }

bool ArticleAXRoles::isLeafRole(std::string_view role) { return listed(leafRoles, role); }

// The same form the element source gives numbers read as text.
std::string articleAXNumberText(double number) { return fmt::format("{}", number); }

} // namespace vorn
