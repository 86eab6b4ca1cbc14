#include "VornAutomation/HelloMessages.hpp"
#include "VornAutomation/ProtocolNotifications.hpp"
#include "VornAutomation/WireCoding.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

using namespace std::chrono;

template <class T>
T decode(const char* json) {
    return WireCoding::decode<T>(std::string_view(json));
}

TEST(ProtocolNotificationsTest, WriteOnlyPresentMembersInKeyOrder) {
    EXPECT_EQ(WireCoding::encode(ConsentPendingNotification{
                  .requestID = 3, .scope = ConsentScope::capture, .method = "capture"}),
              R"({"method":"capture","requestID":3,"scope":"capture"})");
    EXPECT_EQ(
        WireCoding::encode(ConsentPendingNotification{.requestID = "r",
                                                      .scope = ConsentScope::capture,
                                                      .method = "capture",
                                                      .timeoutSeconds = 60,
                                                      .client = "Terminal",
                                                      .saveFolder = "~/Pictures"}),
        R"({"client":"Terminal","method":"capture","requestID":"r","saveFolder":"~/Pictures","scope":"capture","timeoutSeconds":60.0})");
    const RPCNotification cancel(std::string(AutomationNotificationName::cancel),
                                 WireCoding::valueOf(CancelNotification{7}));
    EXPECT_EQ(WireCoding::encode(cancel),
              R"({"jsonrpc":"2.0","method":"cancel","params":{"requestID":7}})");
    EXPECT_THROW(WireCoding::encode(ProgressNotification{.requestID = 1, .fraction = NAN}),
                 VornError);
}

TEST(ProtocolNotificationsTest, ReadTheirParamsStrictly) {
    EXPECT_EQ(decode<CancelNotification>(R"({"requestID":"7"})").requestID, RPCID("7"));
    EXPECT_THROW(decode<CancelNotification>("{}"), VornError);
    EXPECT_THROW(decode<ConsentResolvedNotification>(R"({"requestID":1,"scope":"screen"})"),
                 VornError);
    EXPECT_EQ(decode<ProgressNotification>(R"({"requestID":1,"fraction":null})"),
              (ProgressNotification{.requestID = 1}));
    EXPECT_EQ(decode<ConsentResolvedNotification>(R"({"requestID":1,"scope":"device","x":0})"),
              (ConsentResolvedNotification{1, ConsentScope::device}));
}

TEST(HelloMessagesTest, ParamsNeedAllThreeMembersOfTheRightType) {
    EXPECT_THROW(decode<HelloParams>(R"({"clientName":"kivvo","clientVersion":"1"})"), VornError);
    EXPECT_THROW(
        decode<HelloParams>(R"({"clientName":"kivvo","clientVersion":"1","protocolVersion":"1"})"),
        VornError);
    EXPECT_EQ(decode<HelloParams>(
                  R"({"clientName":"kivvo","clientVersion":"1","protocolVersion":7,"new":1})"),
              (HelloParams{"kivvo", "1", 7}));
}

TEST(HelloMessagesTest, AMinimalResultHasSixMembers) {
    const HelloResult result{.appName = "Kivvo Studio", .appVersion = "1.0"};
    EXPECT_EQ(
        WireCoding::encode(result),
        R"({"appName":"Kivvo Studio","appVersion":"1.0","capabilities":[],"grantedScopes":[],"methods":[],"protocolVersion":1})");
    EXPECT_EQ(WireCoding::encode(AppScreenState{}), R"({"available":true})");
    EXPECT_THROW(decode<HelloResult>(R"({"appName":"a","appVersion":"1","protocolVersion":1,
        "methods":[],"capabilities":[],"grantedScopes":["capture","everything"]})"),
                 VornError);
}

TEST(HelloMessagesTest, AFullResultReadsBackAsWritten) {
    HelloResult result{
        .appName = "Kivvo Studio",
        .appVersion = "1.0",
        .methods = {"hello", "capture"},
        .capabilities = {"inline_images", "context_packet"},
        .grantedScopes = {ConsentScope::capture},
        .client = ClientIdentity{.pid = 4, .uid = 5, .displayName = "zsh"},
        .permissions = std::vector<AppPermissionStatus>{{.name = "screen_recording",
                                                         .status = "granted",
                                                         .required = true,
                                                         .lastGoodAt = sys_days(2026y / 12 / 16) +
                                                                       16h + 250ms}},
        .screen =
            AppScreenState{.available = false, .reason = "screen_locked", .message = "locked"},
        .setup = SetupFacts{.vornOnPath = true}};
    result.saveFolders = std::vector<std::string>{"/home/ada/Pictures"};
    const auto bytes = WireCoding::encode(result);
    EXPECT_NE(bytes.find(R"("lastGoodAt":"2026-12-16T16:00:00.250Z")"), std::string::npos);
    EXPECT_EQ(WireCoding::decode<HelloResult>(std::string_view(bytes)), result);
}

TEST(HelloMessagesTest, TellsAPermissionLostToANewSignature) {
    struct Case {
        const char* status;
        std::optional<std::string> app;
        std::optional<std::string> lastGood;
        bool likely;
    };
    const Case cases[] = {
        {"denied", "ABCD", "abcd", false},  {"denied", "abcd", "abce", true},
        {"granted", "abcd", "ffff", false}, {"Granted", "abcd", "ffff", true},
        {"denied", "", "ffff", false},      {"denied", "abcd", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const AppPermissionStatus permission{.name = "screen_recording",
                                             .status = c.status,
                                             .appCDHash = c.app,
                                             .lastGoodCDHash = c.lastGood};
        EXPECT_EQ(permission.likelyResetAfterResign(), c.likely);
    }
    EXPECT_FALSE((AppPermissionStatus{.name = "photos", .status = "Granted"}).isGranted());
    EXPECT_FALSE((AppPermissionStatus{.name = "photos", .status = "restricted"}).isGranted());
}

} // namespace
} // namespace vorn
