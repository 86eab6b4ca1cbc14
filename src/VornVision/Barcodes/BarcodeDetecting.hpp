#pragma once

#include "Platform/Image/Image.hpp"
#include "VornVision/Barcodes/DetectedBarcode.hpp"

#include <asio/awaitable.hpp>

#include <chrono>
#include <memory>
#include <vector>

namespace vorn {

// What services hold to find barcodes, so that tests and other engines can stand in. Detectors
// are held through shared_ptr: the default limited() hands out the detector itself.
class BarcodeDetecting : public std::enable_shared_from_this<BarcodeDetecting> {
public:
    virtual ~BarcodeDetecting() = default;

    // The codes of the whole image, top to bottom. Throws CancellationError or VornError.
    virtual asio::awaitable<std::vector<DetectedBarcode>> detect(platform::Image image) const = 0;

    // A detector whose calls take at most `timeout`. Detectors without a time-out of their own
    // return themselves, unchanged.
    virtual std::shared_ptr<const BarcodeDetecting>
    limited(std::chrono::steady_clock::duration timeout) const {
        (void)timeout;
        return shared_from_this();
    }
};

} // namespace vorn
