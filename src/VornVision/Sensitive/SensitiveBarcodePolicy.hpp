#pragma once

#include "VornVision/Sensitive/SensitiveDataDetector.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

// Whether a barcode's text payload is sensitive: a secret the detector finds in it, a
// one-time-password enrolment or export, or a Wi-Fi network's password. Pure; never throws.
namespace vorn::SensitiveBarcodePolicy {

// The kind of the payload, or nothing when it is not sensitive. The detector's own options
// decide what it reports; `kinds` only governs the password forms of barcodes.
std::optional<SensitiveKind> sensitiveKind(std::string_view payload,
                                           const SensitiveDataDetector& detector,
                                           const SensitiveKindSet& kinds);

// The fields of a Wi-Fi QR payload ("WIFI:S:name;T:WPA;P:secret;;"): field letter, upper-cased,
// to its value with escaping backslashes removed. The first occurrence of a field wins.
std::map<std::string, std::string> wifiFields(std::string_view payload);

} // namespace vorn::SensitiveBarcodePolicy
