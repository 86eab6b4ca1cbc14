// Feeds arbitrary bytes to the markup spec reader: screen-edit extraction, the spelling
// rewrite and the lenient reading. A crash, a sanitizer report or an exception other than
// VornError is a finding.
#include "VornCore/VornError.hpp"
#include "VornDocument/AnnotationInput/AnnotationInput.hpp"
#include "VornDocument/Markup/SpecAliases.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        // A rewritten spec is rewritten again as input from an agent would be.
        (void)vorn::SpecAliases::normalize(vorn::SpecAliases::normalize(text));
    } catch (const vorn::VornError&) {
    }
    try {
        (void)vorn::DocumentSpec::decode(text);
    } catch (const vorn::VornError&) {
    }
    return 0;
}
