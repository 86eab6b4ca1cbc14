#include "VornAutomation/CaptureParams.hpp"
#include "VornAutomation/ContextPacket.hpp"
#include "VornAutomation/HelloMessages.hpp"
#include "VornAutomation/ImageSource.hpp"
#include "VornAutomation/JSONRPC.hpp"
#include "VornAutomation/ProtocolNotifications.hpp"
#include "VornAutomation/SetupFacts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

// Records built with their required fields only: every optional field is absent, which is not
// 0, false or empty, and so never reaches the JSON.
TEST(StoredDefaultsTest, RecordsStartWithOptionalFieldsAbsent) {
    EXPECT_EQ(RPCRequest(RPCID(std::int64_t{1}), "hello").jsonrpc, "2.0");
    EXPECT_FALSE(RPCRequest(RPCID(std::int64_t{1}), "hello").params);
    EXPECT_EQ(RPCNotification("progress").jsonrpc, "2.0");

    EXPECT_EQ(ImageSource{}.toJSON().dump(), "{}");
    EXPECT_EQ(ContextPacket{}.toJSON().dump(), "{}");
    EXPECT_EQ(AppInfo{}.toJSON().dump(), R"({"processID":0})");
    EXPECT_EQ(CaptureParams{}.toJSON().dump(), R"({"target":"display"})");

    const ProgressNotification progress{.requestID = RPCID(std::int64_t{7})};
    EXPECT_FALSE(progress.fraction);
    EXPECT_FALSE(progress.message);
    const ConsentPendingNotification pending{
        .requestID = RPCID(std::int64_t{7}), .scope = ConsentScope::capture, .method = "capture"};
    EXPECT_FALSE(pending.timeoutSeconds);
    EXPECT_FALSE(pending.client);
    EXPECT_FALSE(pending.saveFolder);
}

TEST(StoredDefaultsTest, AnEmptySetOfSetupFactsTakesEveryFactFromTheOther) {
    const SetupFacts known{.screenRecordingGranted = false, .consentedClientCount = 0};
    EXPECT_EQ(SetupFacts{}.merging(known), known);
}

} // namespace
} // namespace vorn
