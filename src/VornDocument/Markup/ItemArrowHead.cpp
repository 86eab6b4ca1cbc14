#include "VornDocument/Markup/ItemArrowHead.hpp"

#include "VornDocument/Markup/LenientMarkupSpellings.hpp"

namespace vorn {

std::optional<ItemArrowHead>
LenientEnumTraits<ItemArrowHead>::lenientValue(std::string_view normalized) {
    return LenientMarkupSpellings::caseIn(rawValues, LenientMarkupSpellings::arrowHead(normalized));
}

} // namespace vorn
