#include "VornCore/Text/StringCatalogue.hpp"

#include "VornCore/Text/LinuxWording.hpp"

#include <algorithm>
#include <string_view>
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
    // One pass over the catalogue's text, so an inserted value is never searched again: a value
    // that spells a placeholder (a file named "{path}") stays as it is.
    const std::string_view worded = text(key);
    std::string out;
    out.reserve(worded.size());
    std::size_t at = 0;
    while (at < worded.size()) {
        const auto open = worded.find('{', at);
        const auto close = open == std::string_view::npos ? open : worded.find('}', open);
        if (close == std::string_view::npos) break;
        out.append(worded, at, open - at);
        const auto name = worded.substr(open + 1, close - open - 1);
        const auto value = std::find_if(values.begin(), values.end(), [&](const Value& candidate) {
            return candidate.name == name;
        });
        if (value != values.end()) {
            out.append(value->value);
            at = close + 1;
        } else {
            out.push_back('{');
            at = open + 1;
        }
    }
    out.append(worded.substr(std::min(at, worded.size())));
    return out;
}

} // namespace vorn
