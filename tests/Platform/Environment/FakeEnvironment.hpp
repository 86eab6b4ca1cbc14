#pragma once

#include "Platform/Environment/Environment.hpp"

#include <initializer_list>
#include <utility>

namespace vorn::platform {

// A fake, not a mock: it holds state and behaves like the real thing.
class FakeEnvironment final : public Environment {
public:
    FakeEnvironment() = default;
    FakeEnvironment(std::initializer_list<std::pair<const std::string, std::string>> initial)
        : values(initial) {}

    std::map<std::string, std::string> values;

    std::optional<std::string> variable(const std::string& name) const override {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
    std::map<std::string, std::string> variables() const override { return values; }
};

} // namespace vorn::platform
