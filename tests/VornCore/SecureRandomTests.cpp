#include "VornCore/SecureRandom.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace vorn {
namespace {

TEST(SecureRandomTest, MakesVersionFourUUIDsThatDoNotRepeat) {
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const auto uuid = SecureRandom::uuid();
        EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_NE(SecureRandom::number(), SecureRandom::number());
}

} // namespace
} // namespace vorn
