#include "VornVision/Sensitive/RedactionRules.hpp"
#include "VornVision/Sensitive/SensitiveBarcodePolicy.hpp"
#include "VornVision/Sensitive/SensitiveDataDetector.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using K = SensitiveKind;

TEST(SensitiveBarcodePolicyTest, KindOfPayload) {
    const auto all = RedactionRules::all().detector();
    const SensitiveKindSet passwords{K::password};
    const SensitiveKindSet none{};
    struct Case {
        std::string payload;
        SensitiveKindSet kinds;
        std::optional<K> expected;
    };
    for (const auto& [payload, kinds, expected] : std::vector<Case>{
             {"mailto:ada@example.com", none,
              K::email}, // the detector decides, whatever kinds holds
             {"otpauth://totp/Example:ada?secret=JBSWY3DPEHPK3PXP", passwords, K::password},
             {"OTPAUTH-MIGRATION://offline?data=abc", passwords, K::password},
             {"otpauth://totp/Example:ada?issuer=Example", none, std::nullopt},
             {"OTPAUTH://totp/Example:ada?issuer=Example", passwords, K::password},
             {"WIFI:S:Home;T:WPA;P:correct horse;;", passwords, K::password},
             {"WIFI:S:Home;T:WPA;p:lower;;", passwords, K::password},
             {"WIFI:S:Cafe;T:nopass;P:;;", passwords, std::nullopt},
             {"WIFI:S:Cafe;T:nopass;;", passwords, std::nullopt},
             {"https://example.com/menu", passwords, std::nullopt},
             {"", passwords, std::nullopt},
         }) {
        EXPECT_EQ(SensitiveBarcodePolicy::sensitiveKind(payload, all, kinds), expected) << payload;
    }
}

TEST(SensitiveBarcodePolicyTest, WifiFieldsHonourEscapes) {
    const auto fields = SensitiveBarcodePolicy::wifiFields(
        R"(WIFI:s:My\;Net;T:WPA;P:pa\;ss\:wo:rd\\;P:second;H:;junk;;)");
    EXPECT_EQ(fields, (std::map<std::string, std::string>{
                          {"S", "My;Net"}, {"T", "WPA"}, {"P", "pa;ss:wo:rd\\"}, {"H", ""}}));
    EXPECT_TRUE(SensitiveBarcodePolicy::wifiFields("WIFI:").empty());
    EXPECT_TRUE(SensitiveBarcodePolicy::wifiFields("wi").empty());
}

} // namespace
} // namespace vorn
