// Feeds arbitrary bytes to the readers of document.json: the stored-file reader with the
// standard migrations, and the strict and lenient readings of the document value. A crash, a
// sanitizer report or an exception other than VornError is a finding.
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Coding/DocumentCoders.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Document/DocumentCodec.hpp"
#include "VornDocument/Document/DocumentMigrator.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Every reading failure is a VornError naming its path; anything else escapes and ends the run.
void readAs(std::string_view text, bool lenient) {
    try {
        const auto document = vorn::decodeJSONText<vorn::Document>(
            text, vorn::DocumentCoders::decodingOptions(lenient));
        // What was read must write again and read back equal.
        const auto bytes = vorn::DocumentCodec::encode(document);
        if (vorn::DocumentCodec::decode(bytes, vorn::DocumentMigrator::standard()) != document)
            __builtin_trap();
    } catch (const vorn::VornError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto document = vorn::DocumentCodec::decode(text, vorn::DocumentMigrator::standard());
        (void)vorn::DocumentCodec::encode(document);
    } catch (const vorn::VornError&) {
    }
    readAs(text, false);
    readAs(text, true);
    return 0;
}
