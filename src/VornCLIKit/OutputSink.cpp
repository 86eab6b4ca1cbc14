#include "VornCLIKit/OutputSink.hpp"

#include <cerrno>

#include <unistd.h>

namespace vorn {

void OutputSink::line(std::string_view text) {
    std::string withEnd(text);
    withEnd.push_back('\n');
    write(withEnd);
}

void FileDescriptorSink::write(std::string_view text) { writeAll(text, fd); }

bool FileDescriptorSink::writeAll(std::string_view bytes, int fd) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void BufferSink::write(std::string_view text) {
    std::lock_guard lock(m_mutex);
    m_text.append(text);
}

std::string BufferSink::text() const {
    std::lock_guard lock(m_mutex);
    return m_text;
}

void BufferSink::reset() {
    std::lock_guard lock(m_mutex);
    m_text.clear();
}

} // namespace vorn
