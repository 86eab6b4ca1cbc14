#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vorn::platform {

// Where a phone number lies in a UTF-8 text: byte offsets, half-open.
struct PhoneNumberSpan {
    std::size_t begin = 0;
    std::size_t end = 0;

    bool operator==(const PhoneNumberSpan&) const = default;
};

// Finds the texts that could be phone numbers, as a platform's data detector would: numbers
// with a country code anywhere, and national numbers read as those of the default region (the
// United States), judged by their possible lengths rather than by allocated ranges. Never
// throws; ill-formed UTF-8 yields nothing. Safe from any thread.
std::vector<PhoneNumberSpan> findPhoneNumbers(std::string_view text);

} // namespace vorn::platform
