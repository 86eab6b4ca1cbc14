#pragma once

#include "Platform/TemporaryFolder.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Document/VornPackage.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace vorn {

inline VornPackage::Bytes bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The smallest bytes each original-image format accepts, followed by a tail.
inline VornPackage::Bytes pngBytes(std::string_view tail = "image") {
    return bytes(std::string("\x89PNG\r\n\x1A\n", 8) + std::string(tail));
}
inline VornPackage::Bytes heicBytes(std::string_view brand = "heic") {
    return bytes(std::string("\0\0\0\x18"
                             "ftyp",
                             8) +
                 std::string(brand) + "rest");
}

// A document.json the codec reads: the smallest stored document.
inline constexpr std::string_view sampleDocumentJSON =
    R"({"schema": "vornhold.document/5", "canvas": {"width": 40, "height": 30}, "items": []})";

inline VornPackage samplePackage() {
    return VornPackage{
        .document = Document(DocumentCanvas{.width = 40, .height = 30}),
        .original = {.data = pngBytes(), .format = VornPackage::OriginalImage::Format::png},
    };
}

inline std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

// "code: message" of the failure, or a marker that the call went through.
template <class Call>
std::string failureOf(Call&& call) {
    try {
        call();
    } catch (const VornError& error) {
        return error.description();
    }
    return "succeeded";
}

} // namespace vorn
