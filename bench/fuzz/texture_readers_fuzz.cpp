// libFuzzer target for the texture readers (DDS, TGA, BMP, PNG, JPG): every
// input must be refused or decoded without reading or writing out of bounds.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/texture_readers_fuzz -max_total_time=600 -max_len=65536 -rss_limit_mb=4096 /tmp/texture_corpus
// with the corpus seeded by texture_seeds.cpp.
#include <cstddef>
#include <cstdint>

#include "engine/gfx/texture_decode.h"
#include "platform/image_dds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::DdsImage dds;
    if (platform::dds_parse(data, size, dds))
        for (const auto& level : dds.levels)
            (void)platform::dds_decode_rgba(data + level.offset, level.size, dds.format, level.width, level.height,
                                            level.depth);
    // The device's path, which decodes every other format through
    // image_decode, with one of its flag sets a run (by the input's length):
    // a decode a run, not four, keeps large images cheap enough to fuzz.
    static constexpr unsigned kFlagSets[] = {0u, 0x209u, 0x400u};  // rounding; colour key, exact; volume
    const unsigned flags = kFlagSets[size % 3];
    TextureDecodeRequest req;
    req.flags = flags;
    req.width = (flags & 8) ? 3 : 0;
    req.height = (flags & 8) ? 5 : 0;
    DecodedTexture out;
    (void)texture_decode(data, size, req, out);
    return 0;
}
