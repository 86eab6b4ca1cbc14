// Feeds arbitrary JSON text to every params decoder of the agent methods and to its check, as a
// request's params would arrive. A decoder may refuse its input only with the protocol's
// decoding error, a check only with a VornError, and whatever decodes must write and read back
// to the same bytes.
#include "VornAutomation/AnnotateParams.hpp"
#include "VornAutomation/BeautifyMessages.hpp"
#include "VornAutomation/CaptureParams.hpp"
#include "VornAutomation/CaptureScrollingParams.hpp"
#include "VornAutomation/CombineMessages.hpp"
#include "VornAutomation/CompareParams.hpp"
#include "VornAutomation/ConvertMessages.hpp"
#include "VornAutomation/HelloMessages.hpp"
#include "VornAutomation/ImageSource.hpp"
#include "VornAutomation/LibraryMessages.hpp"
#include "VornAutomation/ListMessages.hpp"
#include "VornAutomation/MeasureMessages.hpp"
#include "VornAutomation/OCRMessages.hpp"
#include "VornAutomation/RecordingMessages.hpp"
#include "VornAutomation/RedactMessages.hpp"
#include "VornAutomation/RemoveBackgroundMessages.hpp"
#include "VornAutomation/RequestReviewMessages.hpp"
#include "VornAutomation/RequestUserCaptureParams.hpp"
#include "VornAutomation/UITreeMessages.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "VornCore/VornError.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace {

template <class Params>
void exercise(std::string_view json, const std::function<void(const Params&)>& check) {
    std::optional<Params> params;
    try {
        params = vorn::WireCoding::decode<Params>(json);
    } catch (const vorn::VornError&) {
        return; // JSONDecodingError is a VornError
    }
    try {
        check(*params);
    } catch (const vorn::VornError&) {
    }
    const auto bytes = vorn::WireCoding::encode(*params);
    if (vorn::WireCoding::encode(vorn::WireCoding::decode<Params>(bytes)) != bytes)
        __builtin_trap();
}

void none(const auto&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the decoder, so one corpus covers them all.
    const std::string_view json(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 23) {
    case 0:
        exercise<vorn::CaptureParams>(json, [](const auto& p) { p.resolvedTarget(); });
        break;
    case 1:
        exercise<vorn::ImageSource>(json, [](const auto& p) { p.validate(); });
        break;
    case 2:
        exercise<vorn::HelloParams>(json, none<vorn::HelloParams>);
        break;
    case 3:
        exercise<vorn::ListWindowsParams>(json, none<vorn::ListWindowsParams>);
        break;
    case 4:
        exercise<vorn::ListDisplaysParams>(json, none<vorn::ListDisplaysParams>);
        break;
    case 5:
        exercise<vorn::OCRParams>(json, [](const auto& p) { p.source.validate(); });
        break;
    case 6:
        exercise<vorn::AnnotateParams>(json, [](const auto& p) {
            p.validateOptions();
            p.source.validate();
        });
        break;
    case 7:
        exercise<vorn::RedactParams>(json, [](const auto& p) {
            p.matchesText();
            p.source.validate();
        });
        break;
    case 8:
        exercise<vorn::RequestUserCaptureParams>(json, [](const auto& p) { p.validate(); });
        break;
    case 9:
        exercise<vorn::LibrarySearchParams>(json, [](const auto& p) { p.effectiveLimit(); });
        break;
    case 10:
        exercise<vorn::LibraryGetParams>(json, none<vorn::LibraryGetParams>);
        break;
    case 11:
        exercise<vorn::UITreeParams>(json, none<vorn::UITreeParams>);
        break;
    case 12:
        exercise<vorn::CaptureScrollingParams>(json, [](const auto& p) { p.resolvedTarget(); });
        break;
    case 13:
        exercise<vorn::RequestReviewParams>(json, [](const auto& p) { p.validate(); });
        break;
    case 14:
        exercise<vorn::RecordStartParams>(json, [](const auto& p) { p.validate(); });
        break;
    case 15:
        exercise<vorn::RecordStopParams>(json, [](const auto& p) {
            if (p.exportOptions) p.exportOptions->validate();
        });
        break;
    case 16:
        exercise<vorn::CompareParams>(json, [](const auto& p) {
            p.validate();
            p.needsText();
            p.imageKinds();
        });
        break;
    case 17:
        exercise<vorn::CompareSource>(json, [](const auto& p) { p.validate("source"); });
        break;
    case 18:
        exercise<vorn::MeasureParams>(json, [](const auto& p) {
            p.validate();
            p.needsAX();
            p.needsText();
        });
        break;
    case 19:
        exercise<vorn::BeautifyParams>(json, [](const auto& p) {
            p.specValue();
            p.validate();
        });
        break;
    case 20:
        exercise<vorn::ConvertParams>(json, [](const auto& p) {
            p.request();
            p.validate();
        });
        break;
    case 21:
        exercise<vorn::CombineParams>(json, [](const auto& p) {
            p.wantsThemeBackground();
            p.validate();
        });
        break;
    case 22:
        exercise<vorn::RemoveBackgroundParams>(json, [](const auto& p) { p.validate(); });
        break;
    }
    return 0;
}
