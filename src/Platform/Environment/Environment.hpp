#pragma once

#include <map>
#include <optional>
#include <string>

namespace vorn::platform {

// The process environment, behind a seam so that tests never read or change the real one.
// Implementations are read-only after construction and safe to share between threads.
class Environment {
public:
    virtual ~Environment() = default;

    // The value of one variable; an entry with an empty value is present.
    virtual std::optional<std::string> variable(const std::string& name) const = 0;
    // Every variable at once, for callers that pass the environment on as a whole.
    virtual std::map<std::string, std::string> variables() const = 0;
};

} // namespace vorn::platform
