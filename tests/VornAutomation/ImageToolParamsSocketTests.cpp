#include "AgentSocketTestSupport.hpp"
#include "WireMessageSamples.hpp"

#include "VornAutomation/AutomationClient.hpp"
#include "VornAutomation/BeautifyMessages.hpp"
#include "VornAutomation/CombineMessages.hpp"
#include "VornAutomation/CompareResult.hpp"
#include "VornAutomation/ConvertMessages.hpp"
#include "VornAutomation/MeasureMessages.hpp"
#include "VornAutomation/RemoveBackgroundMessages.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace vorn {
namespace {

using namespace std::chrono_literals;

// What the server's handlers were given, read by the test once each call has returned.
struct Received {
    std::mutex mutex;
    std::vector<JSONValue> params; // each as the handler decoded it, re-encoded
    std::atomic<int> calls = 0;
};

template <class Spec>
void record(AutomationRouter& router, const std::shared_ptr<Received>& received,
            typename Spec::Result answer) {
    router.registerHandler<Spec>(
        [received,
         answer](typename Spec::Params params, const AutomationRequest&,
                 std::shared_ptr<ConnectionContext>) -> asio::awaitable<typename Spec::Result> {
            ++received->calls;
            const std::lock_guard lock(received->mutex);
            received->params.push_back(WireCoding::valueOf(params));
            co_return answer;
        });
}

class ImageToolParamsSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto router = std::make_shared<AutomationRouter>();
        record<Methods::Compare>(*router, received,
                                 CompareResult{.alignment = {.mode = "none", .space = "image"},
                                               .before = {.pixelSize = {1, 1}},
                                               .after = {.pixelSize = {1, 1}}});
        record<Methods::Measure>(*router, received, MeasureResult{});
        record<Methods::Beautify>(*router, received, BeautifyResult{});
        record<Methods::Convert>(*router, received, ConvertResult{});
        record<Methods::Combine>(
            *router, received,
            CombineResult{.image = samples::minimalImage(), .documentPath = "/a"});
        record<Methods::RemoveBackground>(*router, received, RemoveBackgroundResult{});
        server.emplace(std::function<void(UnixSocketServer::Configuration&)>{},
                       test::liveResolver(), router);
        client =
            AutomationClient::connect(server->socketPath, 60s, 33'554'432, server->pool.executor());
    }

    template <class T>
    T wait(asio::awaitable<T> work) {
        return platform::blockingWait(server->pool.executor(), std::move(work));
    }

    // The params as the handler decoded them.
    template <class Spec>
    typename Spec::Params roundTrip(const typename Spec::Params& params) {
        wait(client->call<Spec>(params));
        const std::lock_guard lock(received->mutex);
        return WireCoding::decodeValue<typename Spec::Params>(received->params.back());
    }

    std::shared_ptr<Received> received = std::make_shared<Received>();
    std::optional<test::RunningServer> server;
    std::shared_ptr<AutomationClient> client;
};

TEST_F(ImageToolParamsSocketTest, EveryParamsRecordArrivesEqual) {
    const CompareParams compare{.before = {.itemID = "0F8E2D5C-7A1B-4C3D-9E8F-112233445566"},
                                .after = CompareSource{.capture = samples::fullCaptureParams()},
                                .minRegion = 0.5,
                                .ignoreRects = std::vector<PixelRect>{{-1, -2, 3.25, 4}},
                                .ignoreText = std::vector<std::string>{"\"quoted\" \u00e9\\d"},
                                .images = std::vector<std::string>{},
                                .format = ImageFormat::webp,
                                .inlineImage = false};
    EXPECT_EQ(roundTrip<Methods::Compare>(compare), compare);
    EXPECT_EQ(roundTrip<Methods::Compare>({.before = {.path = "/tmp/a.png"}}),
              CompareParams{.before = {.path = "/tmp/a.png"}});
    const MeasureParams measure{
        .source = ImageSource::agentCapture("capture-1"),
        .from = MeasureTarget::anchor(VornAnchor::ocr("Total", VornAnchor::TextMatch::regex, 2)),
        .to = MeasureTarget::rect({-1.5, 0, 10, 10}),
        .tolerance = 0,
        .scale = 0.005};
    EXPECT_EQ(roundTrip<Methods::Measure>(measure), measure);
    const BeautifyParams beautify{
        .sources = {CombineSource::fromText("capture-1"), CombineSource{.path = "/tmp/a.png"}},
        .beautify = WireCoding::decode<JSONValue>(R"({"padding":48,"shadow":{"radius":12.5}})"),
        .watermark = JSONValue(true),
        .removeBackground = JSONValue("color")};
    EXPECT_EQ(roundTrip<Methods::Beautify>(beautify), beautify);
    const ConvertParams convert{.saveTo = SaveCopyRequest{.path = "/tmp/out.pdf"},
                                .sources = {CombineSource::fromText(" /tmp/a.png")},
                                .format = ConversionFormat::pdf,
                                .maxBytes = 16384,
                                .searchable = false};
    EXPECT_EQ(roundTrip<Methods::Convert>(convert), convert);
    const CombineParams combine{
        .sources = {CombineSource::fromText("capture-1"),
                    CombineSource::fromText("0f8e2d5c-7a1b-4c3d-9e8f-112233445566")},
        .layout = "before-after",
        .gap = 0.25,
        .labels = std::vector<std::string>{"Før", "Efter \"1\""},
        .format = ImageFormat::png};
    EXPECT_EQ(roundTrip<Methods::Combine>(combine), combine);
    const RemoveBackgroundParams cutout{
        .source = CombineSource::fromText("/tmp/a.png"), .tolerance = -0.0, .trim = true};
    EXPECT_EQ(roundTrip<Methods::RemoveBackground>(cutout), cutout);
}

TEST_F(ImageToolParamsSocketTest, ParamsThatDoNotDecodeAreRefusedBeforeAnyHandler) {
    const std::pair<const char*, JSONValue> cases[] = {
        {"compare", JSONValue::object({})},
        {"compare", JSONValue::object({{"before", JSONValue(3)}})},
        {"compare", JSONValue::object({{"before", JSONValue("a")}, {"tolerance", JSONValue("x")}})},
        {"measure", JSONValue::object({{"source", JSONValue::object({})}})},
        {"beautify", JSONValue::object({})},
        {"remove_background",
         JSONValue::object({{"source", JSONValue::object({})}, {"trim", JSONValue("no")}})},
        {"combine", JSONValue::object({{"sources", JSONValue::array({JSONValue("a")})},
                                       {"columns", JSONValue(2.5)}})},
        {"convert", JSONValue::object({{"sources", JSONValue::array({JSONValue("a")})},
                                       {"format", JSONValue("jpg")}})},
        {"beautify", JSONValue::object({{"sources", JSONValue::array({JSONValue(1)})}})},
        {"measure",
         JSONValue::object(
             {{"source", JSONValue::object({})},
              {"from", JSONValue::object({{"at", JSONValue::object({{"x", 1}, {"y", 1}})},
                                          {"rect", JSONValue::object({})}})}})},
    };
    for (const auto& [method, params] : cases) {
        SCOPED_TRACE(WireCoding::encode(params));
        test::expectVornError([&] { wait(client->callRaw(method, params)); },
                              VornError::Code::invalidArgument);
    }
    EXPECT_EQ(received->calls, 0);
}

} // namespace
} // namespace vorn
