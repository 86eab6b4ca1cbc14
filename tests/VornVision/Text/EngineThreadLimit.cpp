// The text engine's OpenMP runtime reads its thread limit when the program loads, before any
// test code runs. The recogniser reads in parallel with one engine thread per read, so the
// suite starts itself again with the limit in its environment; any program that reads text
// needs the limit in place at its start.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const bool restartedWithThreadLimit = [] {
    if (std::getenv("OMP_THREAD_LIMIT") != nullptr) return false;
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start < all.size();) {
        const auto end = all.find('\0', start);
        arguments.push_back(all.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (arguments.empty()) return false;
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::setenv("OMP_THREAD_LIMIT", "1", 1);
    ::execv("/proc/self/exe", argv.data());
    return false; // exec failed: run as we are
}();

} // namespace
