#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::platform::xmp {

// Narrow text-level edits of XMP packets, enough for simple properties such as
// dc:description and tiff:ImageDescription. Properties are matched by their usual prefix.

// The value of a simple or language-alternative property (the x-default entry, else the
// first), from element or attribute form, with XML entities decoded.
std::optional<std::string> property(std::string_view packet, std::string_view name);

// The packet without any element or attribute of these names.
std::string removingProperties(std::string_view packet, const std::vector<std::string_view>& names);

struct Value {
    std::string_view name; // e.g. "dc:description"
    std::string text;
    bool languageAlternative; // written as rdf:Alt with one x-default entry
};

// The packet (or a new one when `packet` is empty or has no rdf:RDF element) with one more
// rdf:Description holding these values. Namespaces for dc, tiff and photoshop are declared.
std::string addingProperties(std::string_view packet, const std::vector<Value>& values);

std::string escaped(std::string_view text);

} // namespace vorn::platform::xmp
