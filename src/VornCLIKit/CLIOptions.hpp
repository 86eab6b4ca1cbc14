#pragma once

#include <chrono>
#include <optional>

namespace CLI {
class App;
}

namespace vorn {

// --json/--no-json and --timeout, shared by every command that talks to the app.
struct GlobalOptions {
    std::optional<bool> json;      // unset unless given; the last of the pair wins
    std::optional<double> timeout; // seconds

    // Declares the options on a command; call validate() once it is parsed.
    void declare(CLI::App& command);
    // Throws VornError invalid_argument unless --timeout is above 0 and at most 86400.
    void validate() const;

    // Seconds as whole milliseconds, halves rounded away from zero. Callers bound the value.
    static std::chrono::milliseconds duration(double seconds);
};

// A command that embeds the global options; the run reads its JSON choice through it.
class GlobalOptionsProviding {
public:
    virtual ~GlobalOptionsProviding() = default;
    virtual const GlobalOptions& global() const = 0;
};

} // namespace vorn
