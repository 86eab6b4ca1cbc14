// Works a Library without pause until it is killed: adds (written and moved files, with
// thumbnails and recognised text), edits, recognised-text stores, content replacements and
// deletions. After each finished operation it prints "done <n>" and flushes, so that a test
// can kill it at chosen moments. For tests only.
//
//     LibraryCrashWorker <library folder> <scratch folder>

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornLibrary/CaptureLibrary.hpp"

#include <chrono>
#include <cstdio>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace vorn;
namespace fs = std::filesystem;

LibraryThumbnailer::Thumbnail thumbnail(const platform::Image&) {
    return {std::vector<std::uint8_t>(64, 't'), ImageFormat::jpeg};
}

std::vector<std::uint8_t> bytes(std::uint64_t step) {
    const auto text = "pixels of step " + std::to_string(step);
    return {text.begin(), text.end()};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: LibraryCrashWorker <library folder> <scratch folder>\n");
        return 2;
    }
    try {
        const fs::path scratch = argv[2];
        fs::create_directories(scratch);
        platform::WorkPool work(2);
        CaptureLibrary library(argv[1], work.executor(), thumbnail);
        const auto wait = [&](auto operation) {
            return platform::blockingWait(work.executor(), std::move(operation));
        };
        std::deque<std::string> ids;
        const platform::Image image(8, 8, platform::PixelFormat::argb32Premultiplied);
        for (std::uint64_t step = 0;; ++step) {
            const auto now = std::chrono::system_clock::now();
            switch (ids.size() < 3 ? step % 2 : step % 6) {
            case 0:
                ids.push_back(
                    wait(library.add({.id = SecureRandom::uuid(),
                                      .content = LibraryImport::Data{bytes(step), "png"},
                                      .thumbnailSource = image,
                                      .createdAt = now,
                                      .tags = {"crash", "step" + std::to_string(step)},
                                      .ocrText = "recognised words " + std::to_string(step)}))
                        .id);
                break;
            case 1: {
                const auto source = scratch / ("moved-" + std::to_string(step) + ".png");
                std::ofstream(source, std::ios::binary) << "moved " << step;
                ids.push_back(wait(library.add({.id = SecureRandom::uuid(),
                                                .content = LibraryImport::Move{source},
                                                .createdAt = now,
                                                .windowTitle = "Window " + std::to_string(step)}))
                                  .id);
                break;
            }
            case 2:
                wait(library.setNote("note " + std::to_string(step), ids.back(), {}));
                break;
            case 3:
                wait(library.setOCR("text " + std::to_string(step), std::nullopt,
                                    LibraryOCRState::done, ids[step % ids.size()]));
                break;
            case 4:
                wait(library.replaceContent(
                    ids[step % ids.size()],
                    {.content = LibraryImport::Data{bytes(step), "png"}, .thumbnailSource = image},
                    std::nullopt, {}));
                break;
            default:
                wait(library.deleteItems({ids.front()}));
                ids.pop_front();
                break;
            }
            std::printf("done %llu\n", static_cast<unsigned long long>(step));
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "LibraryCrashWorker: %s\n", error.what());
        return 1;
    }
}
