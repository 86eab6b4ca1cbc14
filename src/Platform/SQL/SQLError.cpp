#include "Platform/SQL/SQLError.hpp"

namespace vorn::platform {

SQLError::SQLError(int extendedCode, std::string message)
    : std::runtime_error("SQLite error " + std::to_string(extendedCode & 0xff) + ": " + message),
      m_extendedCode(extendedCode), m_message(std::move(message)) {}

} // namespace vorn::platform
