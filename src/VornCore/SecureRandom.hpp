#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vorn {

// The system's cryptographically secure random source. Throws VornError (io_error) only when
// the source itself fails; getrandom falling short on a signal is simply asked again.
namespace SecureRandom {

void fill(std::span<std::uint8_t> bytes);

template <std::size_t N>
std::array<std::uint8_t, N> bytes() {
    std::array<std::uint8_t, N> out{};
    fill(out);
    return out;
}

std::uint64_t number();

// A version 4 UUID in its canonical upper-case text, "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX".
std::string uuid();

} // namespace SecureRandom

} // namespace vorn
