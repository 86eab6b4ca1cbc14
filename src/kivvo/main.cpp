#include <fmt/format.h>

int main() {
    fmt::print("kivvo {}\n", KIVVO_VERSION);
    return 0;
}
