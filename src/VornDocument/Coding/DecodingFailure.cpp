#include "VornDocument/Coding/DecodingFailure.hpp"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <optional>
#include <variant>

namespace vorn {

namespace {

constexpr std::string_view positionHint =
    R"( (a position is [x, y] or {"anchor": {"ocr": "text"}, "edge": "left"}))";
constexpr std::string_view regionHint =
    R"( (a rect is [x, y, width, height] or {"anchor": {"ocr": "text"}, "padding": 4}))";

// Paths that went through a reader naming array positions "Index <n>" still read as [n].
std::optional<std::size_t> indexName(std::string_view name) {
    constexpr std::string_view prefix = "Index ";
    if (!name.starts_with(prefix)) return std::nullopt;
    const auto digits = name.substr(prefix.size());
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return index;
}

std::string lastMemberName(const JSONPath& path) {
    if (path.empty()) return {};
    const auto* name = std::get_if<std::string>(&path.back());
    return name ? *name : std::string();
}

std::string messageFor(const JSONDecodingError& failure, std::string_view what) {
    const auto at = fmt::format("{}: at {}: ", what, describe(failure.codingPath()));
    switch (failure.kind()) {
    case JSONDecodingError::Kind::keyNotFound:
        return at + "required field '" + lastMemberName(failure.codingPath()) + "' is missing";
    case JSONDecodingError::Kind::typeMismatch: {
        if (failure.expected().empty()) return at + failure.problem();
        std::string detail;
        if (!failure.found().empty()) detail = " but found " + failure.found() + " instead";
        return at + "expected " + failure.expected() + detail +
               shapeHint(lastMemberName(failure.codingPath()));
    }
    case JSONDecodingError::Kind::valueNotFound:
        if (failure.expected().empty()) return at + "missing value";
        return at + "missing " + failure.expected() + " value";
    case JSONDecodingError::Kind::dataCorrupted:
        break;
    }
    return at + failure.problem();
}

} // namespace

std::string describe(const JSONPath& codingPath) {
    std::string out;
    for (const auto& step : codingPath) {
        std::optional<std::size_t> index;
        if (const auto* position = std::get_if<std::size_t>(&step)) {
            index = *position;
        } else {
            index = indexName(std::get<std::string>(step));
        }
        if (index) {
            out += fmt::format("[{}]", *index);
        } else {
            if (!out.empty()) out += '.';
            out += std::get<std::string>(step);
        }
    }
    return out.empty() ? "(root)" : out;
}

VornError vornError(const std::exception_ptr& failure, const VornError::Code& code,
                    std::string_view what) {
    try {
        std::rethrow_exception(failure);
    } catch (const JSONDecodingError& decoding) {
        return VornError(code, messageFor(decoding, what));
    } catch (const VornError& error) {
        return error;
    } catch (const std::exception& error) {
        return VornError(code, fmt::format("{}: {}", what, error.what()));
    } catch (...) {
        return VornError(code, fmt::format("{}: unknown failure", what));
    }
}

std::string shapeHint(std::string_view memberName) {
    constexpr std::array<std::string_view, 6> positions{"at",   "from",   "to",
                                                        "tail", "target", "control"};
    constexpr std::array<std::string_view, 4> regions{"rect", "source", "display", "crop"};
    for (const auto name : positions)
        if (name == memberName) return std::string(positionHint);
    for (const auto name : regions)
        if (name == memberName) return std::string(regionHint);
    return {};
}

} // namespace vorn
