#include "WireMessageSamples.hpp"

#include "VornAutomation/HelloMessages.hpp"
#include "VornAutomation/SetupFacts.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(SetupFactsTest, AFactThatCannotBeReadBecomesUnknown) {
    const auto facts = WireCoding::decode<SetupFacts>(
        R"({"screenRecordingGranted":"yes","accessibilityGranted":true,"signing":"notarized",
            "consentedClientCount":1.5,"screenLock":{"requiresPassword":true},
            "settingsSave":{"status":"not_saved","reason":"gremlins"},"saveFolder":"Desktop",
            "photosAccess":null,"pasteAccess":"ask","future":[1]})");
    EXPECT_EQ(facts,
              (SetupFacts{.accessibilityGranted = true,
                          .settingsSave = SettingsSaveState{SettingsSaveState::Status::notSaved},
                          .pasteAccess = "ask"}));
    EXPECT_TRUE(facts.settingsSave->isNotSaved());
    test::expectVornError([] { WireCoding::decode<SetupFacts>("[]"); },
                          VornError::Code::invalidArgument);
    test::expectVornError(
        [] { WireCoding::decode<SettingsSaveState>(R"({"reason":"probe_stale"})"); },
        VornError::Code::invalidArgument);
    EXPECT_EQ(WireCoding::decode<SettingsSaveState>(R"({"status":"saved","reason":null})"),
              SettingsSaveState::saved());
}

TEST(SetupFactsTest, MergingTakesEachKnownFactOfTheOther) {
    const SetupFacts ours{.screenRecordingGranted = false,
                          .vornOnPath = true,
                          .screenLock = ScreenLockSetting::immediate()};
    const SetupFacts theirs{.screenRecordingGranted = true,
                            .screenLock = ScreenLockSetting::after(60),
                            .pasteAccess = "ask"};
    EXPECT_EQ(ours.merging(theirs), (SetupFacts{.screenRecordingGranted = true,
                                                .vornOnPath = true,
                                                .screenLock = ScreenLockSetting::after(60),
                                                .pasteAccess = "ask"}));
    EXPECT_EQ(ours.merging(SetupFacts{}), ours);
    EXPECT_EQ(ScreenLockSetting::after(-5), ScreenLockSetting::immediate());
    EXPECT_TRUE(isStable(CodeSigningKind::certificate));
    EXPECT_FALSE(isStable(CodeSigningKind::adHoc));
}

TEST(SetupFactsTest, HelloCarriesTheFactsAndDeviceStateAsRecords) {
    auto json = parseJSONText(WireCoding::encode(samples::fullHello()));
    json["setup"]["signing"] = "Ad_Hoc";
    const auto hello = WireCoding::decode<HelloResult>(WireCoding::encodeJSON(json));
    EXPECT_EQ(hello.setup, (SetupFacts{.screenRecordingGranted = true}));
    json["devices"].erase("optInOn");
    test::expectVornError([&] { WireCoding::decode<HelloResult>(WireCoding::encodeJSON(json)); },
                          VornError::Code::invalidArgument);
}

} // namespace
} // namespace vorn
