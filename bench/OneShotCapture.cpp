// One full-screen picture saved as PNG by a process started for it alone, as a screenshot taken
// from a fresh command is: connect, capture the root window, encode with the codec's defaults,
// write the file, exit. scripts/screen-capture-bench times it against scrot and maim.
// Usage: OneShotCapture FILE.png [--phases]   (--phases prints the time of each step to stderr)
#include "Platform/Screen/ScreenGrabber.hpp"
#include "Platform/Screen/XConnection.hpp"
#include "VornCore/Files/AtomicFileWriter.hpp"
#include "VornCore/Image/ImageCodec.hpp"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <span>

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--phases") != 0)) {
        std::fprintf(stderr, "usage: %s FILE.png [--phases]\n", argv[0]);
        return 2;
    }
    try {
        const auto start = std::chrono::steady_clock::now();
        auto connection = vorn::platform::XConnection::open();
        vorn::platform::ScreenGrabber grabber(connection);
        const vorn::platform::Image image = grabber.grabScreen(connection->rootBox());
        const double captured = millisecondsSince(start);
        const auto bytes = vorn::ImageCodec::encode(image, vorn::ImageEncodeOptions::png(1));
        const double encoded = millisecondsSince(start);
        vorn::AtomicFileWriter::write(std::as_bytes(std::span(bytes)), argv[1],
                                      {.permissions = 0644,
                                       .overwrite = true,
                                       .createParentDirectories = false,
                                       .directoryPermissions = 0755,
                                       .sync = false});
        if (argc == 3)
            std::fprintf(stderr, "capture %.1f ms, encode %.1f ms, write %.1f ms\n", captured,
                         encoded - captured, millisecondsSince(start) - encoded);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
