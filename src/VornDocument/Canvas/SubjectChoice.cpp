#include "VornDocument/Canvas/SubjectChoice.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace vorn {

namespace {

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
    const std::string letters = lettersOnly(rootLowerCased(name));
    for (const auto& [word, choice] : choiceWords)
        if (letters == word) return choice;
    return std::nullopt;
}

SubjectChoice JSONDecoding<SubjectChoice>::fromJSON(const JSONReader& in) {
    return in.asEnum(subjectChoiceRawValues);
}

nlohmann::ordered_json JSONEncoding<SubjectChoice>::toJSON(SubjectChoice choice) {
    return rawValue(choice);
}

} // namespace vorn
