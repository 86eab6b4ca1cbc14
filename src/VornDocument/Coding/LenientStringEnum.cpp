#include "VornDocument/Coding/LenientStringEnum.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn::detail {

std::string readEnumText(const JSONReader& in) { return in.as<std::string>(); }

bool isLenientReader(const JSONReader& in) { return in.isLenient(); }

void failEnumText(const JSONReader& in, std::string_view text, std::string_view typeName,
                  const std::string& validList) {
    in.failHere("\"" + std::string(text) + "\" is not a valid " + std::string(typeName) +
                "; use one of " + validList);
}

nlohmann::ordered_json jsonString(std::string_view text) { return std::string(text); }

} // namespace vorn::detail
