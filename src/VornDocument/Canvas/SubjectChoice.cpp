#include "VornDocument/Canvas/SubjectChoice.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <nlohmann/json.hpp>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace vorn {

namespace {

// Lower-cased, with every character that is not a letter (of any script) dropped.
std::string lowerCasedLetters(std::string_view text) {
    const icu::UnicodeString lowered = unicodeFromUTF8(text).toLower(icu::Locale::getRoot());
    icu::UnicodeString letters;
    for (std::int32_t i = 0; i < lowered.length(); i = lowered.moveIndex32(i, 1)) {
        const UChar32 c = lowered.char32At(i);
        if (u_isalpha(c)) letters.append(c);
    }
    return utf8FromUnicode(letters);
}

constexpr std::array<std::pair<std::string_view, SubjectChoice>, 21> choiceWords{{
    {"auto", SubjectChoice::automatic},     {"automatic", SubjectChoice::automatic},
    {"default", SubjectChoice::automatic},  {"on", SubjectChoice::automatic},
    {"yes", SubjectChoice::automatic},      {"true", SubjectChoice::automatic},
    {"subject", SubjectChoice::subject},    {"vision", SubjectChoice::subject},
    {"object", SubjectChoice::subject},     {"objects", SubjectChoice::subject},
    {"person", SubjectChoice::subject},     {"photo", SubjectChoice::subject},
    {"foreground", SubjectChoice::subject}, {"color", SubjectChoice::color},
    {"colour", SubjectChoice::color},       {"flat", SubjectChoice::color},
    {"flatcolor", SubjectChoice::color},    {"flatcolour", SubjectChoice::color},
    {"solid", SubjectChoice::color},        {"background", SubjectChoice::color},
    {"instantalpha", SubjectChoice::color},
}};

} // namespace

std::optional<SubjectChoice> subjectChoiceNamed(std::string_view name) {
    const std::string letters = lowerCasedLetters(name);
    for (const auto& [word, choice] : choiceWords)
        if (letters == word) return choice;
    return std::nullopt;
}

SubjectChoice JSONDecoding<SubjectChoice>::fromJSON(const JSONReader& in) {
    return in.asEnum(subjectChoiceRawValues);
}

nlohmann::json JSONEncoding<SubjectChoice>::toJSON(SubjectChoice choice) {
    return rawValue(choice);
}

} // namespace vorn
