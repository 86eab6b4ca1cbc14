#pragma once

#include <stdexcept>

namespace vorn::platform {

// The text system could not be set up (the font configuration cannot be loaded).
class TextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vorn::platform
