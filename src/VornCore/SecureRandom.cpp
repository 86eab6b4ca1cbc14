#include "VornCore/SecureRandom.hpp"

#include "VornCore/VornError.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include <sys/random.h>

namespace vorn::SecureRandom {

void fill(std::span<std::uint8_t> bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const auto got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw VornError::posix(errno, "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
}

std::uint64_t number() {
    const auto random = bytes<sizeof(std::uint64_t)>();
    std::uint64_t value = 0;
    std::memcpy(&value, random.data(), sizeof value);
    return value;
}

std::string uuid() {
    auto random = bytes<16>();
    random[6] = static_cast<std::uint8_t>((random[6] & 0x0F) | 0x40); // version 4: random
    random[8] = static_cast<std::uint8_t>((random[8] & 0x3F) | 0x80); // RFC 4122 variant
    std::string text;
    for (std::size_t i = 0; i < random.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += fmt::format("{:02X}", random[i]);
    }
    return text;
}

} // namespace vorn::SecureRandom
