#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace vorn {

// Where a run's results and messages go. Writes are never buffered and never fail: output
// that cannot be written is dropped.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void write(std::string_view text) = 0;
    // The text and one line feed, in one write.
    void line(std::string_view text);
};

// A descriptor, written to directly: any thread, no state.
class FileDescriptorSink final : public OutputSink {
public:
    explicit FileDescriptorSink(int fd) : fd(fd) {}
    void write(std::string_view text) override;

    // True when every byte went out; short writes go on, EINTR and EAGAIN retry at once.
    static bool writeAll(std::string_view bytes, int fd);

    int fd;
};

// Collects what is written, for callers that want a command's output as text. Any thread.
class BufferSink final : public OutputSink {
public:
    void write(std::string_view text) override;
    std::string text() const;
    void reset();

private:
    mutable std::mutex m_mutex;
    std::string m_text;
};

} // namespace vorn
