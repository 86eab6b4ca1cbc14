#pragma once

#include "VornCore/Geometry/ScreenRect.hpp"

#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// What one read of an element yields; any attribute may be missing.
struct AXRawElement {
    std::optional<std::string> role;
    std::optional<std::string> subrole;
    std::optional<std::string> title;
    std::optional<std::string> label;
    std::optional<std::string> identifier;
    std::optional<std::string> value; // absent when the source was told not to read it
    std::optional<ScreenRect> frame;
    std::optional<bool> isEnabled;
    std::optional<bool> isFocused;

    bool operator==(const AXRawElement&) const = default;
};

// Why the read of one element failed.
class AXReadFailure : public std::exception {
public:
    enum class Kind { invalidElement, cannotComplete, apiDisabled, other };

    static AXReadFailure invalidElement() { return AXReadFailure(Kind::invalidElement, 0); }
    static AXReadFailure cannotComplete() { return AXReadFailure(Kind::cannotComplete, 0); }
    static AXReadFailure apiDisabled() { return AXReadFailure(Kind::apiDisabled, 0); }
    static AXReadFailure other(std::int32_t code) { return AXReadFailure(Kind::other, code); }

    Kind kind() const { return m_kind; }
    std::int32_t code() const { return m_code; } // for `other` only
    bool operator==(const AXReadFailure& o) const {
        return m_kind == o.m_kind && m_code == o.m_code;
    }
    const char* what() const noexcept override { return "accessibility read failure"; }

private:
    AXReadFailure(Kind kind, std::int32_t code) : m_kind(kind), m_code(code) {}
    Kind m_kind;
    std::int32_t m_code;
};

// Answers whether an element's value may be read, given its role and subrole.
using AXReadValueRule = std::function<bool(const std::optional<std::string>& role,
                                           const std::optional<std::string>& subrole)>;

template <class Element>
struct AXChildList {
    std::vector<Element> elements; // at most the limit asked for, in the application's order
    std::int64_t total = 0;        // every child the application reports
};

// Where a tree builder reads elements. read() and children() throw AXReadFailure; the others
// swallow failures. `Identity` is equal for two references to one element.
template <class Source>
concept AXElementSource = requires(Source& source, const typename Source::Element& element,
                                   const AXReadValueRule& rule, std::int64_t limit) {
    typename Source::Element;
    typename Source::Identity;
    { source.read(element, rule) } -> std::same_as<AXRawElement>;
    { source.children(element, limit) } -> std::same_as<AXChildList<typename Source::Element>>;
    { source.parent(element) } -> std::same_as<std::optional<typename Source::Element>>;
    { source.actionNames(element) } -> std::same_as<std::vector<std::string>>;
    { source.identity(element) } -> std::same_as<typename Source::Identity>;
};

} // namespace vorn
