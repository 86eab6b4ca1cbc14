#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

// One text of the string catalogue. The constants live in the generated header
// "VornCore/Text/StringKeys.hpp" (vorn::strings::<key>), one per catalogue entry, so a key
// that is not in the catalogue is a compile error, never a wrong text at run time.
struct StringKey {
    std::size_t index;
};

// The texts that people and agents read, shared by the app and the command-line tool. The
// catalogue is resources/strings/en.json, compiled in: a flat JSON object whose keys are
// stable lowerCamel identifiers and whose values are the design's English texts, verbatim,
// with {name} placeholders for values known only at run time ({product} for the product name).
// To add a text, add a line there and call text(strings::<key>).
//
// Texts come out through the Linux wording table (LinuxWording), applied here and nowhere
// else, so the catalogue keeps the design's words while users read this system's places and
// keys. Thread-safe: the worded texts are built once, on first use.
namespace StringCatalogue {

// An entry as the catalogue holds it, before the wording table.
struct Entry {
    std::string_view key;
    std::string_view text;
};

// A value for a {name} placeholder.
struct Value {
    std::string_view name;
    std::string_view value;
};

// Every entry, in key order.
std::span<const Entry> entries();

// The worded text; the reference lives as long as the program.
const std::string& text(StringKey key);
// The worded text with each {name} of the given values replaced by its value. The values are
// not worded (a product name stays as it is); placeholders without a value stay as written.
std::string text(StringKey key, std::initializer_list<Value> values);

} // namespace StringCatalogue

} // namespace vorn
