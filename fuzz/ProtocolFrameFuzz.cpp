// Feeds arbitrary bytes, in arbitrary chunks, through the agent protocol's line framer and
// message parser, as a connection would. The parser must never throw, every frame it accepts
// must write and parse back to the same message, and the framer must keep its limit.
#include "VornAutomation/JSONRPC.hpp"
#include "VornAutomation/LineFramer.hpp"
#include "VornAutomation/WireCoding.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the chunk size, so lines also arrive split at every position.
    const std::size_t chunk = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    constexpr std::size_t limit = 4096;
    vorn::LineFramer framer(limit);
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        for (const auto& frame : framer.append(bytes.substr(at, chunk))) {
            if (frame.size() > limit || frame.find('\n') != std::string::npos) __builtin_trap();
            const auto parsed = vorn::RPCMessage::parse(frame);
            const auto* message = std::get_if<vorn::RPCMessage>(&parsed);
            if (message == nullptr) continue;
            const auto line = std::visit(
                [](const auto& value) { return vorn::WireCoding::encode(value); }, message->value);
            const auto again = vorn::RPCMessage::parse(line);
            const auto* reread = std::get_if<vorn::RPCMessage>(&again);
            if (reread == nullptr || !(*reread == *message)) __builtin_trap();
        }
        if (framer.bufferedByteCount() > limit + 1) __builtin_trap();
        if (framer.overflow()) break;
    }
    return 0;
}
