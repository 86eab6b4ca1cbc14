#include "VornVision/Barcodes/BarcodeDetector.hpp"

#include "VornCore/Text/UnicodeText.hpp"
#include "VornVision/Barcodes/BarcodeEngine.hpp"
#include "VornVision/Text/PixelGeometry.hpp"

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace vorn {

namespace {

constexpr const char* requestName = "Barcode detection";

std::vector<std::size_t> resolvedSymbologies(const std::vector<std::string>& names) {
    const auto& known = BarcodeEngine::symbologyNames();
    std::vector<std::size_t> indexes;
    for (const auto& name : names) {
        const auto wanted = rootLowerCased(name);
        const auto found = std::find_if(known.begin(), known.end(), [&](const std::string& candidate) {
            return rootLowerCased(candidate) == wanted;
        });
        if (found == known.end()) throw VornError::invalidArgument("Unknown barcode symbology: " + name);
        indexes.push_back(static_cast<std::size_t>(found - known.begin()));
    }
    return indexes;
}

// The type of the exception being handled, without namespaces: "length_error", "VornError".
std::string currentExceptionTypeName() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) return "unknown";
    int status = 0;
    char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type->name();
    std::free(demangled);
    const auto templateStart = name.find('<');
    const auto lastScope = name.rfind("::", templateStart);
    if (lastScope != std::string::npos) name.erase(0, lastScope + 2);
    return name;
}

DetectedBarcode detectedBarcode(const BarcodeEngine::Observation& observation, const platform::Image& image) {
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

BarcodeDetector::BarcodeDetector(std::vector<std::string> symbologies_, VisionCall::Duration timeout_)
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
    } catch (const platform::CancellationError&) {
        throw platform::CancellationError();
    } catch (const VornError& error) {
        // The engine throws no VornError of its own: a time-out can only be the call's.
        if (error.code() == VornError::Code::timeout) throw;
        throw VornError::internalError(std::string(requestName) + " failed (" + currentExceptionTypeName() + ")");
    } catch (...) {
        if (platform::isCancellation(std::current_exception())) throw platform::CancellationError();
        throw VornError::internalError(std::string(requestName) + " failed (" + currentExceptionTypeName() + ")");
    }
    std::vector<DetectedBarcode> barcodes;
    barcodes.reserve(observations.size());
    for (const auto& observation : observations) barcodes.push_back(detectedBarcode(observation, image));
    std::stable_sort(barcodes.begin(), barcodes.end(), [](const DetectedBarcode& a, const DetectedBarcode& b) {
        if (a.boundingBox.y != b.boundingBox.y) return a.boundingBox.y < b.boundingBox.y;
        return a.boundingBox.x < b.boundingBox.x;
    });
    co_return barcodes;
}

std::shared_ptr<const BarcodeDetecting> BarcodeDetector::limited(VisionCall::Duration timeout_) const {
    return std::make_shared<BarcodeDetector>(symbologies, timeout_);
}

std::vector<std::string> BarcodeDetector::supportedSymbologies() { return BarcodeEngine::symbologyNames(); }

} // namespace vorn
