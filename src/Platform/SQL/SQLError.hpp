#pragma once

#include <stdexcept>
#include <string>

namespace vorn::platform {

// An error SQLite reported, or one the layer reports in SQLite's terms (a column of the wrong
// type, a migration this build does not know). Carries SQLite's extended result code; callers
// that show a code show the primary one.
class SQLError : public std::runtime_error {
public:
    SQLError(int extendedCode, std::string message);

    int extendedCode() const { return m_extendedCode; }
    // The low 8 bits of the extended code: a unique-constraint failure (2067) reports 19.
    int primaryCode() const { return m_extendedCode & 0xff; }
    // SQLite's own message (or the layer's), without the code in front.
    const std::string& message() const { return m_message; }

private:
    int m_extendedCode;
    std::string m_message;
};

} // namespace vorn::platform
