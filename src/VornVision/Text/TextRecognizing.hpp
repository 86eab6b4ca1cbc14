#pragma once

#include "Platform/Image/Image.hpp"
#include "VornVision/Text/RecognizedText.hpp"
#include "VornVision/Text/TextRecognitionOptions.hpp"

#include <asio/awaitable.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace vorn {

// What every feature that reads text from pixels holds, so that other engines and tests can
// stand in. Recognisers are held through shared_ptr: the default limited() hands out itself.
class TextRecognizing : public std::enable_shared_from_this<TextRecognizing> {
public:
    virtual ~TextRecognizing() = default;

    // The lines of the image in its pixel coordinates. Throws CancellationError or VornError.
    virtual asio::awaitable<std::vector<RecognizedText>>
    recognize(platform::Image image, TextRecognitionOptions options) const = 0;

    // The widest image the recogniser wants to be given; none: no limit.
    virtual std::optional<int> maximumTileWidth() const { return std::nullopt; }
    // Whether several calls may run at once for the pieces of one image.
    virtual bool readsTilesConcurrently() const { return false; }

    // A recogniser whose calls take at most `timeout`; by default this one, unchanged.
    virtual std::shared_ptr<const TextRecognizing>
    limited(std::chrono::steady_clock::duration timeout) const {
        (void)timeout;
        return shared_from_this();
    }
};

} // namespace vorn
