#include "VornDocument/Coding/DocumentDates.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

struct Stamp {
    Date at;
    static Stamp fromJSON(const JSONReader& in) {
        return {DocumentDates::decode(in.member("created"))};
    }
};

Date instant(std::int64_t milliseconds) { return Date(std::chrono::milliseconds(milliseconds)); }

TEST(DocumentDatesTest, WritesWholeSecondsWholeAndOthersWithMilliseconds) {
    const Date whole = instant(1'792'242'131'000); // 2026-10-17T13:02:11Z
    EXPECT_EQ(DocumentDates::whole(whole), "2026-10-17T13:02:11Z");
    EXPECT_EQ(DocumentDates::encode(whole), "2026-10-17T13:02:11Z");
    EXPECT_EQ(DocumentDates::encode(whole + std::chrono::milliseconds(250)),
              "2026-10-17T13:02:11.250Z");
    EXPECT_EQ(DocumentDates::fractional(whole), "2026-10-17T13:02:11.000Z");
    // A fraction below a millisecond still makes the date fractional, and never rounds up.
    EXPECT_EQ(DocumentDates::encode(whole + std::chrono::microseconds(999'900)),
              "2026-10-17T13:02:11.999Z");
}

TEST(DocumentDatesTest, ReadsBothFormsAndWritesThemBackTheSame) {
    for (const std::string text : {"2026-10-17T13:02:11Z", "2026-10-17T13:02:11.250Z"}) {
        SCOPED_TRACE(text);
        const auto date = DocumentDates::parse(text);
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(DocumentDates::encode(*date), text);
    }
    EXPECT_EQ(DocumentDates::parse("2026-10-17T15:02:11+02:00"), instant(1'792'242'131'000));
    EXPECT_FALSE(DocumentDates::parse("17.10.2026").has_value());
}

TEST(DocumentDatesTest, RefusesTextThatIsNoDate) {
    EXPECT_EQ(documentReadFailure<Stamp>(R"({"created": "17.10.2026"})", false),
              "invalid document: at created: expected an ISO 8601 date like 2026-10-17T13:02:11Z, "
              "got '17.10.2026'");
    // Dates the clock cannot hold are refused, never wrapped into another date.
    for (const std::string text : {"2300-01-01T00:00:00Z", "1600-01-01T00:00:00Z"})
        EXPECT_EQ(documentReadFailure<Stamp>(R"({"created": ")" + text + R"("})", false),
                  "invalid document: at created: expected a date between 1677-09-22 and "
                  "2262-04-11, got '" +
                      text + "'");
    EXPECT_EQ(documentReadFailure<Stamp>(R"({"created": 12})", false),
              "invalid document: at created: expected a string but found a number instead");
}

} // namespace
} // namespace vorn
