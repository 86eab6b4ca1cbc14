#pragma once

#include <string_view>

namespace vorn {

// The folder of files the app writes for agents, named by capture ids that later requests pass
// back. Here: the check of such an id, which both programs run before an id reaches a path.
class AgentCaptureStore {
public:
    static constexpr std::size_t maximumIDLength = 128;

    // 1 to 128 characters, each an ASCII letter, a digit, '-' or '_', so an id can never name
    // another folder or a hidden file. Throws invalid_argument otherwise.
    static void validateID(std::string_view id);
};

} // namespace vorn
