#include "VornDocument/Markup/TextWordBox.hpp"

#include "VornCore/Hashing.hpp"

std::size_t std::hash<vorn::TextWordBox>::operator()(const vorn::TextWordBox& box) const noexcept {
    return vorn::hashValues(box.frame, box.line);
}
