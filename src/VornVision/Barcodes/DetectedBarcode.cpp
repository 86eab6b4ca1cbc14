#include "VornVision/Barcodes/DetectedBarcode.hpp"

#include "VornCore/Base64.hpp"
#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <nlohmann/json.hpp>

#include <string_view>

namespace vorn {

nlohmann::ordered_json DetectedBarcode::toJSON() const {
    nlohmann::ordered_json out = {{"symbology", symbology},
                                  {"confidence", encodeFiniteNumber(confidence, "confidence")},
                                  {"boundingBox", boundingBox.toJSON()},
                                  {"corners", jsonFrom(corners)}};
    putIfPresent(out, "payload", payload);
    if (payloadData) out["payloadData"] = Base64::encode(*payloadData);
    return out;
}

DetectedBarcode DetectedBarcode::fromJSON(const JSONReader& in) {
    std::optional<std::vector<std::uint8_t>> payloadData;
    if (const auto text = in.optional<std::string>("payloadData")) {
        payloadData = Base64::decode(*text);
        if (!payloadData) in.fail("payloadData", "is not Base64 text");
    }
    return {.payload = in.optional<std::string>("payload"),
            .payloadData = std::move(payloadData),
            .symbology = in.required<std::string>("symbology"),
            .confidence = in.required<double>("confidence"),
            .boundingBox = in.required<PixelRect>("boundingBox"),
            .corners = in.required<std::vector<PixelPoint>>("corners")};
}

} // namespace vorn

std::size_t
std::hash<vorn::DetectedBarcode>::operator()(const vorn::DetectedBarcode& barcode) const noexcept {
    std::size_t seed = vorn::hashValues(barcode.payload, barcode.symbology, barcode.boundingBox);
    if (barcode.payloadData) {
        const std::string_view bytes(reinterpret_cast<const char*>(barcode.payloadData->data()),
                                     barcode.payloadData->size());
        vorn::hashCombine(seed, std::hash<std::string_view>{}(bytes));
    }
    vorn::hashCombine(seed, vorn::hashDouble(barcode.confidence));
    for (const auto& corner : barcode.corners)
        vorn::hashCombine(seed, std::hash<vorn::PixelPoint>{}(corner));
    return seed;
}
