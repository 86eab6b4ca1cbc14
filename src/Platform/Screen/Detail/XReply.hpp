#pragma once

#include <cstdlib>
#include <memory>

namespace vorn::platform::detail {

// xcb hands out replies and errors allocated with malloc; this frees them with the owner.
struct FreeWithFree {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <class Reply>
using XReply = std::unique_ptr<Reply, FreeWithFree>;

} // namespace vorn::platform::detail
