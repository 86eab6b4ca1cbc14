// Feeds arbitrary bytes to every reader entry point. A crash, a sanitizer report or an
// exception other than the decoders' own is a finding.
#include "Platform/ImageIO/ImageIO.hpp"
#include "VornCore/Image/ImageCodec.hpp"
#include "VornCore/Image/ImageDataCompleteness.hpp"
#include "VornCore/Image/ImageNoteMetadata.hpp"
#include "VornCore/VornError.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        (void)vorn::ImageCodec::inspect(bytes);
    } catch (const vorn::VornError&) {
    }
    try {
        (void)vorn::ImageCodec::decode(bytes, true);
    } catch (const vorn::VornError&) {
    }
    try {
        (void)vorn::platform::decodeImage(bytes,
                                          {.applyOrientation = true, .keepSixteenBit = true});
    } catch (const vorn::platform::ImageIOError&) {
    }
    (void)vorn::platform::readMetadataBlocks(bytes);
    (void)vorn::ImageNoteMetadata::note(bytes);
    (void)vorn::ImageDataCompleteness::isTruncated(bytes, "public.png");
    (void)vorn::ImageDataCompleteness::isTruncated(bytes, "public.jpeg");
    try {
        (void)vorn::ImageNoteMetadata::embedding("note", bytes);
    } catch (const vorn::VornError&) {
    }
    return 0;
}
