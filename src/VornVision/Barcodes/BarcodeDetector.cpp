#include "VornVision/Barcodes/BarcodeDetector.hpp"

#include "VornCore/Text/UnicodeText.hpp"
#include "VornVision/Barcodes/BarcodeEngine.hpp"
#include "VornVision/Text/PixelGeometry.hpp"

#include <algorithm>
#include <functional>

namespace vorn {

namespace {

constexpr const char* requestName = "Barcode detection";

std::vector<std::size_t> resolvedSymbologies(const std::vector<std::string>& names) {
    const auto& known = BarcodeEngine::symbologyNames();
    std::vector<std::size_t> indexes;
    for (const auto& name : names) {
        const auto wanted = rootLowerCased(name);
        const auto found =
            std::find_if(known.begin(), known.end(), [&](const std::string& candidate) {
                return rootLowerCased(candidate) == wanted;
            });
        if (found == known.end())
            throw VornError::invalidArgument("Unknown barcode symbology: " + name);
        indexes.push_back(static_cast<std::size_t>(found - known.begin()));
    }
    return indexes;
}

// The type of the exception being handled, without namespaces: "length_error", "VornError".
DetectedBarcode detectedBarcode(const BarcodeEngine::Observation& observation,
                                const platform::Image& image) {
    const double width = image.width();
    const double height = image.height();
    double minX = observation.corners[0].x, maxX = minX;
    double minY = observation.corners[0].y, maxY = minY;
    for (const auto& corner : observation.corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    const PixelRect box{.x = minX, .y = minY, .width = maxX - minX, .height = maxY - minY};
    return {.payload = observation.payload,
            .payloadData = observation.payloadData,
            .symbology = observation.symbology,
            .confidence = observation.confidence,
            .boundingBox = PixelGeometry::clippedToImage(box, width, height),
            .corners = {observation.corners.begin(), observation.corners.end()}};
}

} // namespace

BarcodeDetector::BarcodeDetector(std::vector<std::string> symbologies_,
                                 VisionCall::Duration timeout_)
    : symbologies(std::move(symbologies_)), timeout(timeout_) {}

asio::awaitable<std::vector<DetectedBarcode>> BarcodeDetector::detect(platform::Image image) const {
    platform::checkCancellation(co_await asio::this_coro::cancellation_state);
    const auto indexes = resolvedSymbologies(symbologies);
    std::vector<BarcodeEngine::Observation> observations;
    // g++ 12 frees temporaries with destructors inside a co_await expression twice: name them.
    std::function<std::vector<BarcodeEngine::Observation>(std::stop_token)> work =
        [image, indexes](std::stop_token) { return BarcodeEngine::read(image, indexes); };
    std::string name = requestName;
    try {
        observations = co_await VisionCall::run(std::move(name), timeout, std::move(work));
    } catch (...) {
        VisionCall::rethrowFailure(requestName);
    }
    std::vector<DetectedBarcode> barcodes;
    barcodes.reserve(observations.size());
    for (const auto& observation : observations)
        barcodes.push_back(detectedBarcode(observation, image));
    std::stable_sort(barcodes.begin(), barcodes.end(),
                     [](const DetectedBarcode& a, const DetectedBarcode& b) {
                         if (a.boundingBox.y != b.boundingBox.y)
                             return a.boundingBox.y < b.boundingBox.y;
                         return a.boundingBox.x < b.boundingBox.x;
                     });
    co_return barcodes;
}

std::shared_ptr<const BarcodeDetecting>
BarcodeDetector::limited(VisionCall::Duration timeout_) const {
    return std::make_shared<BarcodeDetector>(symbologies, timeout_);
}

std::vector<std::string> BarcodeDetector::supportedSymbologies() {
    return BarcodeEngine::symbologyNames();
}

} // namespace vorn
