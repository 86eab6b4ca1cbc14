#include "Platform/PhoneNumbers/PhoneNumberFinder.hpp"

#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>

#include <string>

namespace vorn::platform {

std::vector<PhoneNumberSpan> findPhoneNumbers(std::string_view text) {
    using i18n::phonenumbers::PhoneNumberMatch;
    using i18n::phonenumbers::PhoneNumberMatcher;
    using i18n::phonenumbers::PhoneNumberUtil;
    std::vector<PhoneNumberSpan> spans;
    if (text.empty()) return spans;
    try {
        const std::string input(text);
        PhoneNumberMatcher matcher(*PhoneNumberUtil::GetInstance(), input, "US",
                                   PhoneNumberMatcher::POSSIBLE,
                                   // Tries per text: bounds the work on long texts of many digits.
                                   1000);
        PhoneNumberMatch match;
        while (matcher.HasNext() && matcher.Next(&match)) {
            if (match.start() < 0 || match.length() <= 0) continue;
            const auto begin = static_cast<std::size_t>(match.start());
            const auto end = begin + static_cast<std::size_t>(match.length());
            if (end <= text.size()) spans.push_back({begin, end});
        }
    } catch (...) {
        // The library is not documented to throw; a failure here only means no phone numbers.
        spans.clear();
    }
    return spans;
}

} // namespace vorn::platform
