// libFuzzer target for the texture readers (DDS, TGA, BMP, PNG, JPG): every
// input must be refused or decoded without reading or writing out of bounds.
// Not part of the CMake build; run by hand with clang:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. -isystem /usr/include/stb \
//     bench/fuzz/texture_readers_fuzz.cpp platform/image_dds.cpp platform/image_decode.cpp \
//     platform/image_bmp.cpp platform/image_jpeg.cpp \
//     engine/gfx/texture_decode.cpp engine/gfx/projection.cpp engine/gfx/math/*.cpp -ljpeg -o /tmp/texture_fuzz
//   /tmp/texture_fuzz -max_total_time=600 -max_len=65536 -rss_limit_mb=4096 /tmp/texture_corpus
// with the corpus seeded by texture_seeds.cpp.
#include <cstddef>
#include <cstdint>

#include "engine/gfx/texture_decode.h"
#include "platform/image_dds.h"
#include "platform/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::DdsImage dds;
    if (platform::dds_parse(data, size, dds))
        for (const auto& level : dds.levels)
            (void)platform::dds_decode_rgba(data + level.offset, level.size, dds.format, level.width, level.height,
                                            level.depth);
    platform::RgbaImage img;
    (void)platform::image_decode(data, size, img);
    // The device's path with its flags: rounding, colour key, exact size.
    for (unsigned flags : {0u, 0x209u, 0x400u}) {
        TextureDecodeRequest req;
        req.flags = flags;
        req.width = (flags & 8) ? 3 : 0;
        req.height = (flags & 8) ? 5 : 0;
        DecodedTexture out;
        (void)texture_decode(data, size, req, out);
    }
    return 0;
}
