#pragma once

#include "VornVision/Barcodes/BarcodeDetecting.hpp"
#include "VornVision/VisionCall.hpp"

#include <string>
#include <vector>

namespace vorn {

// The barcode detector over the platform's barcode engine. A value: copy it freely; every
// detect() makes its own request, so calls may overlap.
class BarcodeDetector final : public BarcodeDetecting {
public:
    // `symbologies` names the symbologies to read (letter case ignored); empty reads every one.
    BarcodeDetector(std::vector<std::string> symbologies, VisionCall::Duration timeout);

    // The codes of the image sorted by their boxes' top edge, then, on exactly equal tops, their
    // left edge; otherwise in the engine's order. Throws CancellationError; VornError
    // invalid_argument for an unknown symbology name before reading; VornError timeout when the
    // engine takes longer than `timeout`; internal_error for any failure of the engine. An empty
    // image has no codes.
    asio::awaitable<std::vector<DetectedBarcode>> detect(platform::Image image) const override;

    // The same symbologies with the given time-out, longer or shorter.
    std::shared_ptr<const BarcodeDetecting> limited(VisionCall::Duration timeout) const override;

    // The names of every symbology the engine reads, in its fixed order.
    static std::vector<std::string> supportedSymbologies();

    std::vector<std::string> symbologies;
    VisionCall::Duration timeout;
};

} // namespace vorn
