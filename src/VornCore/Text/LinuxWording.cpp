#include "VornCore/Text/LinuxWording.hpp"

namespace vorn::LinuxWording {
namespace {

// ASCII letters, digits and the underscore; everything else (spaces, punctuation, the
// apostrophe of a possessive, any non-ASCII character) ends a word.
bool isWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool matchesAt(std::string_view text, std::size_t at, std::string_view phrase) {
    if (text.compare(at, phrase.size(), phrase) != 0) return false;
    const std::size_t end = at + phrase.size();
    const bool startsClean = at == 0 || !isWordByte(phrase.front()) || !isWordByte(text[at - 1]);
    const bool endsClean =
        end == text.size() || !isWordByte(phrase.back()) || !isWordByte(text[end]);
    return startsClean && endsClean;
}

} // namespace

std::string apply(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        bool replaced = false;
        for (const auto& [phrase, wording] : rows()) {
            if (!matchesAt(text, at, phrase)) continue;
            out += wording;
            at += phrase.size();
            replaced = true;
            break;
        }
        if (!replaced) out += text[at++];
    }
    return out;
}

} // namespace vorn::LinuxWording
