#include "VornDocument/Markup/FontWeight.hpp"

#include "VornDocument/Markup/LenientMarkupSpellings.hpp"

namespace vorn {

std::optional<FontWeight> LenientEnumTraits<FontWeight>::lenientValue(std::string_view normalized) {
    return LenientMarkupSpellings::caseIn(rawValues,
                                          LenientMarkupSpellings::fontWeight(normalized));
}

} // namespace vorn
