#include "Platform/Process/ProcessSignals.hpp"

#include <csignal>

namespace vorn::platform::ProcessSignals {

void ignoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

} // namespace vorn::platform::ProcessSignals
