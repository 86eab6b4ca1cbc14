#include "VornAutomation/LineFramer.hpp"

#include <algorithm>
#include <cassert>

namespace vorn {
namespace {

bool isBlank(std::string_view line) {
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

} // namespace

LineFramer::LineFramer(std::size_t maxFrameBytes) : m_maxFrameBytes(maxFrameBytes) {
    assert(maxFrameBytes >= 1);
}

void LineFramer::overflowNow() {
    m_overflow = FrameTooLarge{m_maxFrameBytes};
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_scanned = 0;
}

std::vector<std::string> LineFramer::append(std::string_view chunk) {
    std::vector<std::string> frames;
    if (m_overflow) return frames;
    m_buffer.append(chunk);

    std::size_t lineStart = 0;
    // Bytes scanned by earlier calls are not scanned again, so a long line arriving in many
    // small chunks still costs linear time.
    std::size_t search = m_scanned;
    while (true) {
        const auto feed = m_buffer.find('\n', search);
        if (feed == std::string::npos) break;
        auto lineEnd = feed;
        if (lineEnd > lineStart && m_buffer[lineEnd - 1] == '\r') --lineEnd;
        const std::string_view line(m_buffer.data() + lineStart, lineEnd - lineStart);
        if (line.size() > m_maxFrameBytes) {
            overflowNow();
            return frames;
        }
        if (!line.empty() && !isBlank(line)) frames.emplace_back(line);
        lineStart = feed + 1;
        search = lineStart;
    }

    m_buffer.erase(0, lineStart);
    m_scanned = m_buffer.size();
    // A complete line may hold maxFrameBytes plus a carriage return; any more can only end
    // in an oversized line.
    if (m_buffer.size() > m_maxFrameBytes + 1) overflowNow();
    return frames;
}

std::string LineFramer::frame(std::string_view message) {
    std::string out;
    out.reserve(message.size() + 1);
    out.append(message);
    out += '\n';
    return out;
}

} // namespace vorn
