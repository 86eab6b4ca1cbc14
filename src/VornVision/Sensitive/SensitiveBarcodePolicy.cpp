#include "VornVision/Sensitive/SensitiveBarcodePolicy.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <unicode/locid.h>

namespace vorn::SensitiveBarcodePolicy {

std::optional<SensitiveKind> sensitiveKind(std::string_view payload,
                                           const SensitiveDataDetector& detector,
                                           const SensitiveKindSet& kinds) {
    const auto matches = detector.detectInString(payload);
    if (!matches.empty()) return matches.front().kind;
    if (!kinds.contains(SensitiveKind::password)) return std::nullopt;
    const auto lower = rootLowerCased(payload);
    if (lower.starts_with("otpauth://") || lower.starts_with("otpauth-migration://"))
        return SensitiveKind::password;
    if (lower.starts_with("wifi:")) {
        const auto fields = wifiFields(payload);
        const auto password = fields.find("P");
        if (password != fields.end() && !password->second.empty()) return SensitiveKind::password;
    }
    return std::nullopt;
}

std::map<std::string, std::string> wifiFields(std::string_view payload) {
    std::map<std::string, std::string> result;
    std::optional<std::string> key;
    std::string buffer;
    bool escaped = false;
    const auto endField = [&] {
        if (key) result.emplace(*key, buffer); // keeps an earlier value of the same field
        key.reset();
        buffer.clear();
    };
    const auto characters = graphemeClusters(payload);
    for (std::size_t i = 5; i < characters.size(); ++i) {
        const auto c = characters[i];
        if (escaped) {
            buffer += c;
            escaped = false;
        } else if (c == "\\") {
            escaped = true;
        } else if (c == ";") {
            endField();
        } else if (c == ":" && !key) {
            const auto unicode = unicodeFromUTF8(buffer);
            key = utf8FromUnicode(icu::UnicodeString(unicode).toUpper(icu::Locale::getRoot()));
            buffer.clear();
        } else {
            buffer += c;
        }
    }
    endField();
    return result;
}

} // namespace vorn::SensitiveBarcodePolicy
