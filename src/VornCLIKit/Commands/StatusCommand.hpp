#pragma once

#include "VornCLIKit/CLIOptions.hpp"
#include "VornCLIKit/Commands/CLICommand.hpp"

#include "VornAutomation/HelloMessages.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

// `status`: whether the app answers on its socket, with which versions, and what this client
// may do there. Exits 69 with a report when the app is not running; launches it only when
// asked to.
class StatusCommand final : public CLICommand, public GlobalOptionsProviding {
public:
    struct Status {
        bool running = false;
        std::string socket;
        std::string cliVersion;
        std::int64_t cliProtocolVersion = AutomationProtocol::version;
        std::optional<HelloResult> app = std::nullopt;
        std::optional<bool> compatible = std::nullopt;
        std::optional<std::string> message = std::nullopt;

        nlohmann::ordered_json toJSON() const;
    };

    CLI::App& declare(CLI::App& root) override;
    void validate() const override { m_global.validate(); }
    asio::awaitable<void> run(const CLIEnvironment& env) override;
    const GlobalOptions& global() const override { return m_global; }

    // The text of a report whose connection succeeded, without a final line feed.
    static std::string human(const Status& status);

private:
    GlobalOptions m_global;
    bool m_launch = false;
};

} // namespace vorn
