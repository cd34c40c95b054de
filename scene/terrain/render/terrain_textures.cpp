/*
 * Fills, samples and frees textures through g_gfx, and keeps the current planet's set in
 * pte_state.ground_textures and terrain_render. The site loader must have set the planet, its type
 * and the ground texture names before pte2LoadSiteTextures runs, because file names are built from
 * them. That function compares terrain_render.textures_for with the current planet, releases the
 * old set and loads the new one, taking tile colours from the ground textures as they arrive.
 * Uploads share one row writer, which converts 32-bit pixels to the format the lock reports.
 */
#include "scene/terrain/render/terrain_textures.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/gfx/gfx.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/terrain_render.h"

namespace {

// These numbers match Direct3D 9's D3DFORMAT values, so they can be compared directly with the
// format a lock reports.
constexpr int kArgb = 21, kXrgb = 22, kR5G6B5 = 23, kA1R5G5B5 = 25, kA4R4G4B4 = 26, kR8G8B8 = 20;

// Keeps the top alpha bit and the top five bits of each colour: 0xFFFF8000 gives alpha 1, red 31,
// green 16 and blue 0, packed as 0xFE00.
uint16_t to_a1r5g5b5(uint32_t d) {
    return static_cast<uint16_t>((d >> 31) << 15 | ((d >> 19) & 31) << 10 | ((d >> 11) & 31) << 5 | ((d >> 3) & 31));
}
// Drops alpha and keeps six bits of green: 0xFFFF8000 gives red 31, green 32 and blue 0, packed as
// 0xFC00.
uint16_t to_r5g6b5(uint32_t d) {
    return static_cast<uint16_t>(((d >> 19) & 31) << 11 | ((d >> 10) & 63) << 5 | ((d >> 3) & 31));
}

// Writes the 256 x 256 (or texture-sized) image row by row, each row's
// source pixel given by `source`; the pitch is the lock's.
template <class Source>
void write_rows(int texture, Source&& source) {
    if (!g_gfx || texture <= 0) return;
    int format = 0, pitch = 0;
    auto* bits = static_cast<uint8_t*>(g_gfx->LockTexture(texture, &format, &pitch));
    if (!bits) return;
    const int w = g_gfx->GetTextureWidth(texture), h = g_gfx->GetTextureHeight(texture);
    for (int r = 0; r < h; ++r) {
        // Rows are stepped by the pitch, not by width times pixel size, since a locked row may be
        // padded.
        uint8_t* row = bits + static_cast<size_t>(r) * static_cast<size_t>(pitch);
        for (int c = 0; c < w; ++c) {
            const uint32_t d = source(r, c);
            if (format == kArgb || format == kXrgb) std::memcpy(row + 4 * c, &d, 4);
            else if (format == kA1R5G5B5) {
                const uint16_t p = to_a1r5g5b5(d);
                std::memcpy(row + 2 * c, &p, 2);
            } else if (format == kR5G6B5) {
                const uint16_t p = to_r5g6b5(d);
                std::memcpy(row + 2 * c, &p, 2);
            }
        }
    }
    // Reached for an unhandled format too: nothing is written then, but the lock must still be
    // given back.
    g_gfx->UnlockTexture(texture, 0);
}

// Turns a failed load's negative id into 0, the value that pte2FreeTexture ignores.
int load_or_zero(const std::string& name, int format, int flags) {
    const int id = pte2LoadTexture(name.c_str(), format, flags);
    return id < 0 ? 0 : id;
}

int load_auto_or_zero(const std::string& name) {
    const int id = pte2LoadTextureAuto(name.c_str(), 0);
    return id < 0 ? 0 : id;
}

void free_id(int& id) {
    pte2FreeTexture(id);
    id = 0;
}

}  // namespace

// Format 0 stands for R8G8B8. Without a device or a name the answer is -1, so callers test for a
// negative id.
int pte2LoadTexture(const char* name, int format, int flags) {
    if (!g_gfx || !name) return -1;
    return g_gfx->LoadTexture(name, format == 0 ? kR8G8B8 : format, static_cast<unsigned>(flags) | 0x20, 0, 0);
}

// Picks 32-bit ARGB only when that is the device's default texture format, and the 16-bit A4R4G4B4
// otherwise.
int pte2LoadTextureAuto(const char* name, int flags) {
    const int format = g_gfx && g_gfx->default_texture_format == kArgb ? kArgb : kA4R4G4B4;
    return pte2LoadTexture(name, format, flags);
}

void pte2BindTexture(int texture, int stage) {
    if (g_gfx) g_gfx->SetTexture(texture, stage);
}

int pte2FreeTexture(int texture) {
    if (texture == 0) return 0;
    if (g_gfx && texture > 0) g_gfx->FreeTexture(texture);
    return 0;
}

// Sums each channel over the part of the rectangle inside the texture and divides by the pixels
// counted, rounding down. Only the right and lower edges are clipped, so x and y must not be
// negative. Mid grey also comes back when there is no device, the lock fails or no pixel was
// counted.
int pte2AverageColour(int texture, int x, int y, int width, int height) {
    if (!g_gfx) return 0x808080;
    int format = 0, pitch = 0;
    auto* bits = static_cast<const uint8_t*>(g_gfx->LockTexture(texture, &format, &pitch));
    if (!bits) return 0x808080;
    long r = 0, g = 0, b = 0, n = 0;
    // R8G8B8 is what a ground texture asked for by format 0 keeps on this
    // device (its file loads do not fall back to a 32-bit format), so it is
    // read as well: left grey, every tile's map colour was the planet's tint.
    const bool known = format == kArgb || format == kXrgb || format == kR8G8B8 || format == kA1R5G5B5 ||
                       format == kR5G6B5;
    if (known) {
        const int tw = g_gfx->GetTextureWidth(texture), th = g_gfx->GetTextureHeight(texture);
        for (int row = y; row < y + height && row < th; ++row)
            for (int col = x; col < x + width && col < tw; ++col) {
                const uint8_t* p = bits + static_cast<size_t>(row) * static_cast<size_t>(pitch);
                if (format == kArgb || format == kXrgb) {
                    b += p[4 * col], g += p[4 * col + 1], r += p[4 * col + 2];
                } else if (format == kR8G8B8) {
                    b += p[3 * col], g += p[3 * col + 1], r += p[3 * col + 2];
                } else {
                    uint16_t d;
                    std::memcpy(&d, p + 2 * col, 2);
                    // Repeats the top bits in the low ones so that five bits span the full range:
                    // 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
                    const auto five = [](int v) { return (v << 3) | (v >> 2); };
                    if (format == kA1R5G5B5) {
                        r += five(d >> 10 & 31), g += five(d >> 5 & 31), b += five(d & 31);
                    } else {
                        r += five(d >> 11 & 31), g += (d >> 5 & 63) << 2 | (d >> 5 & 63) >> 4, b += five(d & 31);
                    }
                }
                ++n;
            }
    }
    g_gfx->UnlockTexture(texture, 0);
    if (!known || n == 0) return 0x808080;
    return static_cast<int>((r / n) << 16 | (g / n) << 8 | (b / n));
}

// The image must be exactly as wide as the texture, since its rows are found by the texture's
// width.
void pte2UploadImage(int texture, const uint32_t* pixels) {
    if (!pixels || !g_gfx) return;
    const int w = g_gfx->GetTextureWidth(texture);
    write_rows(texture, [&](int r, int c) { return pixels[r * w + c]; });
}

// Expects a 256 x 256 image and wraps around its edges. With grid_origin_x at 100, ox is -28 and
// becomes 228, so texel column 128 reads (128 + 228) & 255 = 100, the origin's own column.
void pte2UploadWindowImage(int texture, const uint32_t* pixels) {
    if (!pixels) return;
    int ox = pte_state.grid_origin_x - 128, oz = pte_state.grid_origin_z - 128;
    if (ox < 0) ox += 256;
    if (oz < 0) oz += 256;
    write_rows(texture, [&](int r, int c) { return pixels[((r + oz) & 255) * 256 + ((c + ox) & 255)]; });
}

void pte2LoadSiteTextures() {
    pte_state_t& s = pte_state;
    terrain_render_state& t = terrain_render;
    if (t.textures_for == s.current_planet) return;
    pte2ReleaseTerrainTextures();
    if (!s.current_planet || !s.current_type || !g_gfx) return;
    // Set before the loads, so a file that fails is not tried again until the set is released or
    // the planet changes. A gaseous planet stops after the two window textures but still counts as
    // loaded.
    t.textures_for = s.current_planet;
    t.land_mask_texture = g_gfx->CreateTexture(256, 256, nullptr, kArgb, 0x101);
    t.terrain_map_texture = g_gfx->CreateTexture(256, 256, nullptr, kArgb, 0x101);
    if (t.land_mask_texture < 0) t.land_mask_texture = 0;
    if (t.terrain_map_texture < 0) t.terrain_map_texture = 0;
    const planet_type& type = *s.current_type;
    if (type.gaseous) return;
    auto load_ground = [&](int record, int format) {
        ground_texture& g = s.ground_textures[record];
        if (!g.name[0]) return;
        g.texture = load_or_zero(std::string(g.name) + ".dds", format, 0);
        g.texture_copy = g.texture;
        // A missing bump map stays at -1 here, unlike the base texture's 0, which is why the
        // release frees only ids above 0.
        g.bump_texture = pte2LoadTexture((std::string(g.name) + "_bump_DOT3.dds").c_str(), format, 0x100);
        if (g.texture != 0)
            for (int j = 0; j < 16; ++j) g.tile_colours[j] = pte2AverageColour(g.texture, 64 * (j % 4), 64 * (j / 4), 64, 64);
    };
    // The 3 are the extra records pte2LoadGroundTextures names after the type's own: with 20
    // textures, records 0 to 22 are loaded. Site textures start at record 128.
    for (int i = 0; i < s.ground_texture_count + 3; ++i) load_ground(i, 0);
    for (int k = 0; k < s.site_texture_count; ++k) load_ground(128 + k, kArgb);
    t.transition_texture = load_auto_or_zero(std::string(type.transition_mask) + ".tga");
    if (type.has_water_map) {
        s.ground_textures[64].texture = load_auto_or_zero(std::string(type.water_map) + ".tga");
        s.ground_textures[64].texture_copy = -1;
        s.ground_textures[64].bump_texture = -1;
        t.transition_pass = load_or_zero(std::string(type.water_map2) + ".tga", kArgb, 0);
    }
    s.ground_textures[254].texture = load_auto_or_zero("mask1.tga");
    s.ground_textures[255].texture = load_or_zero("detail.tga", kArgb, 0);
}

// Clearing textures_for lets the next load run even for the same planet, and makes a second
// release do nothing.
void pte2ReleaseTerrainTextures() {
    pte_state_t& s = pte_state;
    terrain_render_state& t = terrain_render;
    if (!t.textures_for) return;
    t.textures_for = nullptr;
    for (ground_texture& g : s.ground_textures) {
        free_id(g.texture);
        if (g.bump_texture > 0) pte2FreeTexture(g.bump_texture);
        g.bump_texture = 0;
        // Only cleared, never freed: for ground records it is the same id as texture, which has
        // already been freed.
        g.texture_copy = 0;
    }
    for (int* id : {&t.transition_texture, &t.transition_pass, &t.terrain_map_texture, &t.land_mask_texture}) free_id(*id);
}
