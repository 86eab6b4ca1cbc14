#include "VornCore/Text/LinuxWording.hpp"

#include <array>
#include <utility>

namespace vorn::LinuxWording {
namespace {

// Rows are tried in order at each position. The settings places name where the switch really
// is on this system: reading other apps' interfaces needs the desktop's accessibility support
// (the toolkit-accessibility setting), which is one switch for the session, not per app.
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> rows{{
    {"System Settings > Privacy & Security > Accessibility",
     "Settings > Accessibility (the desktop's toolkit-accessibility setting)"},
    {"System Settings > Privacy & Security > Screen & System Audio Recording",
     "Settings > Privacy (the desktop's screen capture permission)"},
    {"System Settings", "Settings"},
    {"this Mac", "this computer"},
    {"This Mac", "This computer"},
    {"the Mac", "the computer"},
    {"The Mac", "The computer"},
    {"macOS", "the system"},
    {"the Finder", "the file manager"},
    {"Finder", "the file manager"},
    {"the Dock", "the dock or taskbar"},
    // A label on its own, as in clean desk's list of items.
    {"Dock", "Taskbar or dock"},
    {"menu bar", "top bar"},
    {"Menu bar", "Top bar"},
    // No counterpart here: the item keeps its identifier under a neutral label.
    {"Stage Manager strip", "Recent apps strip"},
    // Subject masks and text recognition here come from our own recognizers, not a system
    // service, so the text names the role rather than a product.
    {"Apple's Vision", "the image recognizer"},
    {"SF Pro Rounded", "Inter"},
    {"SF Pro", "Inter"},
    {"\u2318", "Ctrl"},
    {"\u2325", "Alt"},
}};

// ASCII letters, digits and the underscore; everything else (spaces, punctuation, the
// apostrophe in "the Mac's", any non-ASCII character) ends a word.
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
        for (const auto& [phrase, wording] : rows) {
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
