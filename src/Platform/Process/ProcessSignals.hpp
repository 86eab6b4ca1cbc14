#pragma once

namespace vorn::platform {

// Signals whose default action would end a program in the middle of its work. Each program
// calls these once, first thing in main, before any thread starts.
namespace ProcessSignals {

// Past the file-size limit (ulimit -f) the kernel sends SIGXFSZ, which by default kills the
// process mid-save and leaves the temporary file or staging folder behind. Ignored, the write
// fails with EFBIG instead, which every writer reports after removing what it created.
void ignoreFileSizeLimitSignal();

} // namespace ProcessSignals

} // namespace vorn::platform
