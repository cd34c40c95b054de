/*
 * Turns image file bytes into texture levels along one of two paths. A DDS whose compressed blocks
 * the GPU can take unchanged is copied out level by level. Everything else is expanded to RGBA8,
 * colour keyed, resized if needed and returned as one level, with generate_mips telling the
 * uploader whether to build the smaller ones. The failure note at the end is separate per-thread
 * text that texture_decode itself neither reads nor sets.
 */
#include "engine/gfx/texture_decode.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/projection.h"
#include "platform/image_dds.h"
#include "platform/image_decode.h"

namespace {

constexpr unsigned kFlagOneLevel = 1, kFlagSurface = 2, kFlagExact = 8, kFlagColourKey = 0x200,
                   kFlagVolume = 0x400;

// A power of two has one bit set, so clearing its lowest set bit leaves 0: 8 & 7 is 0, but 6 & 5
// is 4. Zero is turned away first because it would pass the bit test.
bool is_pow2(int v) { return v > 0 && (v & (v - 1)) == 0; }

void apply_colour_key(std::vector<uint8_t>& rgba) {
    // The i + 3 bound skips an incomplete pixel at the end instead of reading past it.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (rgba[i] == 0 && rgba[i + 1] == 0 && rgba[i + 2] == 0 && rgba[i + 3] == 255) rgba[i + 3] = 0;
}

// A result of none sends the image down the RGBA8 path in texture_decode.
TextureBlocks blocks_of(platform::DdsFormat f) {
    switch (f) {
    case platform::DdsFormat::dxt1: return TextureBlocks::dxt1;
    case platform::DdsFormat::dxt3: return TextureBlocks::dxt3;
    case platform::DdsFormat::dxt5: return TextureBlocks::dxt5;
    default: return TextureBlocks::none;
    }
}

}  // namespace

std::vector<uint8_t> texture_resample(const std::vector<uint8_t>& rgba, int w, int h, int nw, int nh) {
    if (w == nw && h == nh) return rgba;
    // Negative target sizes count as 0. The buffer starts zeroed, so a source with too few bytes
    // yields transparent black of the requested size.
    std::vector<uint8_t> out(size_t(std::max(nw, 0)) * std::max(nh, 0) * 4);
    if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * size_t(h) * 4) return out;
    // Each column's two source texels and weight, worked out once for every row.
    struct column {
        size_t left, right;
        float f;
    };
    std::vector<column> columns(size_t(std::max(nw, 0)));
    for (int x = 0; x < nw; ++x) {
        // Maps pixel centres, not corners. Going from 4 to 2 columns, x = 0 gives 0.5 * 4 / 2 -
        // 0.5 = 0.5, an even mix of texels 0 and 1. When enlarging, the ends fall outside the
        // image (2 to 4 gives -0.25), hence the clamp.
        const float sx = std::clamp((x + 0.5f) * w / nw - 0.5f, 0.0f, float(w - 1));
        // At the last column both neighbours are the same texel, so nothing is read beyond the
        // row.
        const int x0 = int(sx), x1 = std::min(x0 + 1, w - 1);
        columns[size_t(x)] = {size_t(x0) * 4, size_t(x1) * 4, sx - x0};
    }
    uint8_t* dst = out.data();
    for (int y = 0; y < nh; ++y) {
        const float sy = std::clamp((y + 0.5f) * h / nh - 0.5f, 0.0f, float(h - 1));
        const int y0 = int(sy), y1 = std::min(y0 + 1, h - 1);
        const float fy = sy - y0;
        const uint8_t* row0 = rgba.data() + size_t(y0) * w * 4;
        const uint8_t* row1 = rgba.data() + size_t(y1) * w * 4;
        for (const column& col : columns) {
            const float fx = col.f;
            for (size_t c = 0; c < 4; ++c) {
                const float top = float(row0[col.left + c]) * (1 - fx) + float(row0[col.right + c]) * fx;
                const float bottom = float(row1[col.left + c]) * (1 - fx) + float(row1[col.right + c]) * fx;
                *dst++ = uint8_t(std::lround(top * (1 - fy) + bottom * fy));
            }
        }
    }
    return out;
}

bool texture_decode(const uint8_t* data, size_t size, const TextureDecodeRequest& req, DecodedTexture& out,
                    std::string* reason) {
    out = DecodedTexture{};
    const bool one_level = req.flags & (kFlagOneLevel | kFlagSurface);
    const bool exact = req.flags & kFlagExact;
    const bool keyed = req.flags & kFlagColourKey;

    std::vector<uint8_t> rgba;
    int w = 0, h = 0, depth = 1;
    platform::DdsImage dds;
    if (size >= 4 && data[0] == 'D' && data[1] == 'D' && data[2] == 'S' && data[3] == ' ') {
        if (!platform::dds_parse(data, size, dds, reason)) return false;
        out.file_format = platform::dds_format_code(dds.format);
        const TextureBlocks blocks = blocks_of(dds.format);
        // Blocks go to the GPU as they are unless something must touch the texels:
        // a colour key, a volume (GL has no compressed 3D S3TC), or a resize.
        const bool sized_ok = exact ? (req.width == 0 || req.width == dds.width) &&
                                          (req.height == 0 || req.height == dds.height)
                                    : is_pow2(dds.width) && is_pow2(dds.height);
        if (blocks != TextureBlocks::none && req.s3tc && !keyed && !dds.is_volume && sized_ok) {
            out.blocks = blocks;
            out.width = dds.width;
            out.height = dds.height;
            // The file's own smaller levels are used here, so generate_mips stays false on this
            // path.
            const size_t n = one_level ? 1 : dds.levels.size();
            for (size_t i = 0; i < n; ++i) {
                const auto& l = dds.levels[i];
                out.levels.push_back(TextureLevel{l.width, l.height, 1,
                                                  std::vector<uint8_t>(data + l.offset, data + l.offset + l.size)});
            }
            return true;
        }
        // Only the top level is decoded; smaller levels in the file are ignored and can be rebuilt
        // from this one.
        const auto& l0 = dds.levels[0];
        rgba = platform::dds_decode_rgba(data + l0.offset, l0.size, dds.format, l0.width, l0.height, l0.depth);
        w = l0.width;
        h = l0.height;
        depth = l0.depth;
        out.volume = dds.is_volume || (req.flags & kFlagVolume);
    } else {
        platform::RgbaImage img;
        if (!platform::image_decode(data, size, img, reason)) return false;
        out.file_format = 21;
        rgba = std::move(img.pixels);
        w = img.width;
        h = img.height;
        out.volume = req.flags & kFlagVolume;
    }
    // Keying comes before resizing: filtering would first mix black texels with their neighbours,
    // and they would no longer match exactly.
    if (keyed) apply_colour_key(rgba);

    int nw = w, nh = h;
    if (exact) {
        if (req.width > 0) nw = req.width;
        if (req.height > 0) nh = req.height;
    } else if (!out.volume) {
        nw = gfx_power_of_two_above(w);
        nh = gfx_power_of_two_above(h);
    }
    if (depth == 1 && (nw != w || nh != h)) rgba = texture_resample(rgba, w, h, nw, nh);
    out.width = nw;
    out.height = nh;
    out.depth = depth;
    out.generate_mips = !one_level;
    out.levels.push_back(TextureLevel{nw, nh, depth, std::move(rgba)});
    return true;
}

namespace {
// One string per thread, so loads running in parallel don't overwrite each other's reason.
thread_local std::string g_load_failure;
}  // namespace

// The reference is to the calling thread's string, so a later note on that thread changes what it
// reads.
const std::string& texture_load_failure() { return g_load_failure; }
void texture_load_failure_note(std::string why) { g_load_failure = std::move(why); }
