#include "VornAutomation/AgentCaptureStore.hpp"

#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include <algorithm>

namespace vorn {
namespace {

// Locale-free on purpose: isalnum would admit letters of the C library's current locale.
bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

} // namespace

void AgentCaptureStore::validateID(std::string_view id) {
    if (id.empty() || id.size() > maximumIDLength ||
        !std::all_of(id.begin(), id.end(), isNameCharacter))
        throw VornError::invalidArgument(StringCatalogue::text(strings::agentCaptureIDInvalid));
}

} // namespace vorn
