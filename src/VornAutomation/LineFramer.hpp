#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Cuts a connection's bytes into lines (frames) and guards against a line that grows without
// bound. A plain value without locks: its owner serialises every call.
class LineFramer {
public:
    // What overflowed; once set it stays set, and every later chunk is dropped.
    struct FrameTooLarge {
        std::size_t limit;
        bool operator==(const FrameTooLarge&) const = default;
    };

    static constexpr std::size_t defaultMaxFrameBytes = 33'554'432; // 32 MiB

    // maxFrameBytes: the longest line accepted, without its line feed or a carriage return
    // just before it; at least 1.
    explicit LineFramer(std::size_t maxFrameBytes = defaultMaxFrameBytes);

    // The complete, non-blank lines this chunk finished, in stream order. Check overflow()
    // after every call: lines finished before an oversized one are still returned.
    std::vector<std::string> append(std::string_view chunk);

    const std::optional<FrameTooLarge>& overflow() const { return m_overflow; }
    std::size_t bufferedByteCount() const { return m_buffer.size(); }
    std::size_t maxFrameBytes() const { return m_maxFrameBytes; }

    // The bytes followed by one line feed; the bytes are not looked at.
    static std::string frame(std::string_view message);

private:
    void overflowNow();

    std::size_t m_maxFrameBytes;
    std::optional<FrameTooLarge> m_overflow;
    std::string m_buffer;      // the start of an unfinished line; never holds a line feed
    std::size_t m_scanned = 0; // bytes of m_buffer already known to hold no line feed
};

} // namespace vorn
