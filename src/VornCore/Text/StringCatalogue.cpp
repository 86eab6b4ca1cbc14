#include "VornCore/Text/StringCatalogue.hpp"

#include "VornCore/Text/LinuxWording.hpp"

#include <vector>

namespace vorn {

const std::string& StringCatalogue::text(StringKey key) {
    static const std::vector<std::string> worded = [] {
        std::vector<std::string> out;
        for (const auto& entry : entries()) out.push_back(LinuxWording::apply(entry.text));
        return out;
    }();
    return worded.at(key.index);
}

std::string StringCatalogue::text(StringKey key, std::initializer_list<Value> values) {
    std::string out = text(key);
    for (const auto& value : values) {
        const std::string placeholder = "{" + std::string(value.name) + "}";
        // Searching on past each inserted value keeps a value that spells a placeholder as it is.
        for (auto at = out.find(placeholder); at != std::string::npos;
             at = out.find(placeholder, at + value.value.size()))
            out.replace(at, placeholder.size(), value.value);
    }
    return out;
}

} // namespace vorn
