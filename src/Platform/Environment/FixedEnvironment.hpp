#pragma once

#include "Platform/Environment/Environment.hpp"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace vorn::platform {

// A set of variables taken once, for a run that must see the environment of one moment.
class FixedEnvironment final : public Environment {
public:
    explicit FixedEnvironment(std::map<std::string, std::string> values)
        : m_values(std::move(values)) {}

    std::optional<std::string> variable(const std::string& name) const override {
        const auto found = m_values.find(name);
        if (found == m_values.end()) return std::nullopt;
        return found->second;
    }
    std::map<std::string, std::string> variables() const override { return m_values; }

private:
    std::map<std::string, std::string> m_values;
};

} // namespace vorn::platform
