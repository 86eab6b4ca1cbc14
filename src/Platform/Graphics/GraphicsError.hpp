#pragma once

#include <stdexcept>

namespace vorn::platform {

// A drawing that could not be set up: a bad bitmap size, a format that cannot be drawn into,
// no memory for a surface, a PDF that cannot be written.
class GraphicsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vorn::platform
