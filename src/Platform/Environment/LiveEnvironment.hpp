#pragma once

#include "Platform/Environment/Environment.hpp"

namespace vorn::platform {

// The environment of this process. Nothing in the product calls setenv once threads have
// started, so reading it from any thread is safe.
class LiveEnvironment final : public Environment {
public:
    std::optional<std::string> variable(const std::string& name) const override;
    std::map<std::string, std::string> variables() const override;
};

} // namespace vorn::platform
