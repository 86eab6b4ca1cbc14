// Writes a small seed corpus for ImageDecodeFuzz into the folder given as the argument: one
// tiny image per format the writer supports, plus oriented, grey and 16-bit variants, and the
// hostile inputs the reader tests check.
#include "Platform/Color/ColorProfiles.hpp"
#include "Platform/ImageIO/HostileImages.hpp"
#include "Platform/ImageIO/ImageIO.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>

using namespace vorn::platform;

namespace {

Image sample(ColorSpace space) {
    Image image(7, 5, PixelFormat::argb32Premultiplied, std::move(space));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            setPixel(image, x, y,
                     {static_cast<std::uint8_t>(x * 36), static_cast<std::uint8_t>(y * 60), 90,
                      static_cast<std::uint8_t>(x == y ? 128 : 255)});
    return image;
}

void write(const std::filesystem::path& folder, const std::string& name,
           const std::vector<std::uint8_t>& bytes) {
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: ImageFuzzSeeds FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::pair<const char*, const char*> types[] = {{"public.png", "seed.png"},
                                                         {"public.jpeg", "seed.jpg"},
                                                         {"public.tiff", "seed.tiff"},
                                                         {"public.heic", "seed.heic"},
                                                         {"public.avif", "seed.avif"}};
    ImageMetadataBlocks metadata;
    metadata.xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
    for (const auto& [type, name] : types) {
        try {
            write(folder, name,
                  encodeImage(sample(ColorSpace::sRGB()), {type, 144, 0.8, metadata}));
            write(folder, std::string("grey-") + name,
                  encodeImage(sample(greyColorSpace()), {type, 72, 0.8, {}}));
            write(folder, std::string("p3-") + name,
                  encodeImage(sample(displayP3ColorSpace()), {type, 72, 0.8, {}}));
        } catch (const ImageIOError& error) {
            std::cerr << type << ": " << error.what() << "\n";
        }
    }
    Image wide(3, 2, PixelFormat::rgba64Premultiplied);
    write(folder, "wide.png", encodeImage(wide, {"public.png", 72, std::nullopt, {}}));
    const std::vector<std::uint8_t> gif = {
        'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0,    0,    0, 255, 255,
        255, 0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x4C, 0x01, 0, 0x3B};
    write(folder, "seed.gif", gif);

    namespace hostile = vorn::platform::testing;
    const auto jpeg = encodeImage(sample(ColorSpace::sRGB()), {"public.jpeg", 72, 0.8, {}});
    write(folder, "hostile-gif-screen.gif", hostile::gif(16384, 16384, 1, 1));
    write(folder, "hostile-gif-frame.gif", hostile::gif(1, 1, 16384, 16384));
    write(folder, "hostile-gif-palette.gif", hostile::gifIndexBeyondPalette());
    write(folder, "palette.png", hostile::palettePNG(1));
    write(folder, "hostile-palette.png", hostile::palettePNG(5));
    write(folder, "hostile-long-text.png", hostile::pngWithOverlongText(hostile::palettePNG(1)));
    write(folder, "hostile-lossy.webp", hostile::webpLossyDeclaring(16383, 16383));
    write(folder, "hostile-lossless.webp", hostile::webpLosslessDeclaring(16384, 16384));
    write(folder, "hostile-size.tiff", hostile::tiffDeclaring(16384, 16384, 1, {0, 0, 0, 0}));
    write(folder, "hostile-lzw.tiff", hostile::tiffJunkLZW());
    write(folder, "hostile-size.jpg", hostile::jpegDeclaring(jpeg, 16384, 16384));
    write(folder, "hostile-short-scan.jpg", hostile::jpegWithShortScan(jpeg, 0.5));
    write(folder, "hostile-xmp.png",
          hostile::pngWithCompressedXMP(
              encodeImage(sample(ColorSpace::sRGB()), {"public.png", 72, std::nullopt, {}}),
              64 * 1024));
    return 0;
}
