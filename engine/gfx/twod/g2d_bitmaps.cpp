/*
 * Turns bitmaps into device textures and draws them as screen rectangles. Drawing leads to
 * g2d_bind_bitmap, which uses the bitmap's own texture id or looks its name up in a binary tree,
 * converting and uploading the pixels on a miss. Some draw functions push device states, bind and
 * send two triangles themselves; others fill a g2d_poly_alpha batch, whose flush calls back into
 * g2d_bind_bitmap. The tree root, current material and untextured flag live in g2d_state, which
 * the batches use too. g2d_shutdown has to run while g_gfx still exists, or the cached textures
 * are not freed on the device.
 */
#include "engine/gfx/twod/g2d_bitmaps.h"

#include <cstring>

#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_text.h"
#include "shell/fatal_error.h"
#include "shell/palette.h"
#include "shell/seams.h"

uint8_t diag_disable_icon_display = 0;

// g2d_set_material compares materials by address, so callers share this one object; a copy would
// be sent to the device again.
const GfxMaterial g2d_default_material = {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0.0f};

namespace {

constexpr int kColourOp = 1, kAlphaOp = 4;
constexpr uint32_t kDisable = 1, kModulate = 4;
constexpr int kFormatARGB = 21, kFormatXRGB = 22, kFormat565 = 23, kFormatX1555 = 24, kFormat1555 = 25,
              kFormat4444 = 26;
constexpr int kViewSlotCockpitRender = 32;
constexpr uint32_t kFvfScreenTextured = 0x144;

// --- pixel conversions of the upload -------------------------------------

uint32_t widen5(uint32_t v) { return v << 3 | v >> 2; }
// Repeating the top bits in the freed low bits stretches the range to a full 0 to 255: 63 gives
// 252 | 3 = 255, where a plain shift would stop at 252.
uint32_t widen6(uint32_t v) { return v << 2 | v >> 4; }

uint32_t argb_of_565(uint16_t w) {
    return 0xFF000000u | widen5(w >> 11 & 31) << 16 | widen6(w >> 5 & 63) << 8 | widen5(w & 31);
}

// The 565 word of a palette index; index 16 is the near-black that stays visible.
uint16_t word_of_index(uint8_t index) {
    // Widens to 0xFF080408 in argb_of_565, so it differs from true black.
    if (index == 16) return 0x0821;
    // Components are expected in 0 to 63. Red and blue lose their lowest bit, green keeps all six:
    // (63, 63, 63) gives 0xFFFF.
    const palette_rgb& p = palette_live[index];
    return uint16_t((p.r >> 1) << 11 | (p.g & 63) << 5 | (p.b >> 1));
}

uint32_t argb_at(const bitmap& b, const uint8_t* row, int x) {
    if (b.flags & bitmap_8888) {
        // Rows are byte pointers with no promised alignment, so wider pixels are copied out with
        // memcpy.
        uint32_t v;
        std::memcpy(&v, row + size_t(x) * 4, 4);
        return v;
    }
    if (b.flags & (bitmap_1555 | bitmap_565)) {
        uint16_t w;
        std::memcpy(&w, row + size_t(x) * 2, 2);
        if (b.flags & bitmap_565) return argb_of_565(w);
        // The single alpha bit becomes 0 or 255: 0x8000 is opaque black, 0x7FFF is white with
        // alpha 0.
        return (w & 0x8000 ? 0xFF000000u : 0u) | widen5(w >> 10 & 31) << 16 | widen5(w >> 5 & 31) << 8 |
               widen5(w & 31);
    }
    return argb_of_565(word_of_index(row[x]));
}

// Writes one pixel in a device texture format; the bytes written, 0 for a format it cannot write.
int store_pixel(int format, uint32_t argb, uint8_t* out) {
    // Channels are cut, not rounded. Since widen5 and widen6 keep the source bits on top, a 565
    // pixel stored as 565 comes back unchanged.
    const uint32_t a = argb >> 24, r = argb >> 16 & 0xff, g = argb >> 8 & 0xff, b = argb & 0xff;
    uint16_t w = 0;
    switch (format) {
    case kFormatARGB:
    case kFormatXRGB: std::memcpy(out, &argb, 4); return 4;
    case kFormat565: w = uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3); break;
    case kFormat1555:
    // One alpha bit is left: 128 and above is opaque, 127 and below is transparent.
    case kFormatX1555: w = uint16_t((a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3); break;
    case kFormat4444: w = uint16_t((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4); break;
    default: return 0;
    }
    std::memcpy(out, &w, 2);
    return 2;
}

// Only a request: upload converts to whatever format LockTexture reports.
int requested_format(const bitmap& b) {
    if (b.flags & bitmap_1555) return kFormat1555;
    if (b.flags & bitmap_8888) return kFormatARGB;
    return kFormat565;  // 565 and palette bitmaps
}

// Copies the bitmap into the locked texture, row by row at the texture's
// pitch. A row without its own pointer continues after the previous one
// while that stays inside the pixels; otherwise it is left black.
bool copy_pixels(const bitmap& b, uint8_t* dst, int format, int pitch) {
    const size_t row_bytes = size_t(b.width) * size_t(b.bytes_per_pixel());
    const uint8_t* begin = b.pixels.data();
    const uint8_t* end = begin + b.pixels.size();
    const uint8_t* previous = nullptr;
    for (int y = 0; y < b.height; ++y) {
        const uint8_t* row = size_t(y) < b.rows.size() ? b.rows[size_t(y)] : nullptr;
        // The candidate row ends two row lengths after the previous start. With 8-byte rows and 32
        // bytes of pixels, a previous row at 16 allows one at 24; a previous row at 24 allows
        // none.
        if (!row && previous && previous + 2 * row_bytes <= end && previous >= begin) row = previous + row_bytes;
        // A null is remembered too, so after a black row the following rows stay black until one
        // has its own pointer.
        previous = row;
        uint8_t* out = dst + size_t(y) * size_t(pitch);
        for (int x = 0; x < b.width; ++x) {
            const int n = store_pixel(format, row ? argb_at(b, row, x) : 0xFF000000u, out);
            if (n == 0) return false;
            out += n;
        }
    }
    return true;
}

// --- the cache tree --------------------------------------------------------

void delete_tree(g2d_cache_entry* e) {
    if (!e) return;
    // Children go first, since their links are lost with the entry. The tree is not balanced, so
    // names inserted in sorted order make the recursion as deep as the number of entries.
    delete_tree(e->after);
    delete_tree(e->before);
    if (e->texture_id >= 0 && g_gfx) g_gfx->FreeTexture(e->texture_id);
    delete[] e->name;
    delete e;
}

int count_tree(const g2d_cache_entry* e) { return e ? 1 + count_tree(e->after) + count_tree(e->before) : 0; }

// Walks with the address of the link rather than the entry, so a new entry is hooked in the same
// way at the root or below a parent. With "cab" in the tree, "dot" compares as order < 0 and goes
// to after. A new entry has texture_id -1 until upload fills it in.
g2d_cache_entry* find_or_insert(const char* name, const GfxMaterial* material, bool* inserted) {
    g2d_cache_entry** link = &g2d_state.texture_cache_root;
    g2d_cache_entry* parent = nullptr;
    while (*link) {
        const int order = std::strcmp((*link)->name, name);
        if (order == 0) {
            *inserted = false;
            return *link;
        }
        parent = *link;
        link = order < 0 ? &parent->after : &parent->before;
    }
    auto* e = new g2d_cache_entry;
    e->parent = parent;
    e->material = material;
    const size_t n = std::strlen(name);
    // The entry owns its copy of the name, terminator included; delete_tree releases it with
    // delete[].
    e->name = new char[n + 1];
    std::memcpy(e->name, name, n + 1);
    *link = e;
    *inserted = true;
    return e;
}

void discard(g2d_cache_entry* e) {
    // The link is cleared before deletion, so a later walk from the root cannot reach the freed
    // entry. Anything below the entry is deleted with it.
    g2d_cache_entry** link = e->parent ? (e->parent->after == e ? &e->parent->after : &e->parent->before)
                                       : &g2d_state.texture_cache_root;
    *link = nullptr;
    delete_tree(e);
}

// Uploads a pixel bitmap into the new entry's texture.
bool upload(g2d_cache_entry* e, const bitmap& b) {
    const int id = g_gfx->CreateTexture(b.width, b.height, b.name.c_str(), requested_format(b), 1);
    if (id < 0) return false;
    int format = 0, pitch = 0;
    auto* dst = static_cast<uint8_t*>(g_gfx->LockTexture(id, &format, &pitch));
    // The pitch must hold at least two bytes per pixel, the smallest size store_pixel writes.
    const bool ok = dst && pitch >= b.width * 2 && copy_pixels(b, dst, format, pitch);
    // The lock is released even when the copy failed, ahead of FreeTexture.
    if (dst) g_gfx->UnlockTexture(id, 0);
    if (!ok) {
        g_gfx->FreeTexture(id);
        return false;
    }
    e->texture_id = id;
    // Counted from the bitmap's flags, not the device format: a 64 x 32 palette bitmap counts
    // 4096.
    e->bytes = b.width * b.height * ((b.flags & bitmap_8888) ? 4 : 2);
    return true;
}

void modulated_stage() {
    g_gfx->SetTextureStageState(0, kColourOp, kModulate);
    // The untextured batches leave stage 0's alpha on the vertex colour;
    // a bitmap's own alpha must count again.
    g_gfx->SetTextureStageState(0, kAlphaOp, kModulate);
}

// The six vertices of two triangles over four corners.
void draw_quad_now(const GFXVERTEXTM q[4]) {
    // Corners must run round the quad; the triangles share the diagonal from corner 0 to corner 2.
    const GFXVERTEXTM v[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
    g_gfx->DrawUserPrimitiveA(v, 2, sizeof(GFXVERTEXTM), kFvfScreenTextured, g2d_triangles);
}

void push_bitmap_states(int mode) {
    // Mode 0 pushes a blend pair as well but turns blending off. The mode numbers differ from
    // those of batch_pair, where alpha blending is 3 and not 2.
    g_gfx->PushState(GfxState_SrcBlend, g2d_blend_src_alpha);
    g_gfx->PushState(GfxState_DestBlend, mode == 2 ? g2d_blend_inv_src_alpha : g2d_blend_one);
    g_gfx->PushState(GfxState_AlphaBlendEnable, mode != 0);
    g_gfx->PushState(GfxState_ZEnable, 0);
    g_gfx->PushState(GfxState_CullMode, 1);
}

void pop_bitmap_states() {
    for (int s : {GfxState_SrcBlend, GfxState_DestBlend, GfxState_AlphaBlendEnable, GfxState_ZEnable, GfxState_CullMode})
        g_gfx->PopState(s);
}

// The blend pair of the textured batches by mode; false keeps the current one.
bool batch_pair(int mode, bool copy_for_4, int* source, int* destination) {
    // For a colour of 200 with alpha one half over a screen value of 100, modes 0 and 1 give 200,
    // mode 2 gives 100 and mode 3 gives 150.
    switch (mode) {
    case 0:
    case 1: *source = g2d_blend_src_alpha, *destination = g2d_blend_one; return true;
    case 2: *source = g2d_blend_src_alpha, *destination = g2d_blend_zero; return true;
    case 3: *source = g2d_blend_src_alpha, *destination = g2d_blend_inv_src_alpha; return true;
    case 4:
        // g2d_draw_texture_uv takes mode 4 as a plain copy; g2d_textured_quad leaves the batch's
        // blend as it was.
        if (!copy_for_4) return false;
        *source = g2d_blend_one, *destination = g2d_blend_zero;
        return true;
    default: return false;
    }
}

}  // namespace

void g2d_textures_off() {
    // The flag makes repeated calls free. Without a device it stays clear, so a later call still
    // does the work.
    if (g2d_state.untextured || !g_gfx) return;
    g2d_state.untextured = true;
    g_gfx->SetTexture(-1, 0);
    g_gfx->SetTextureStageState(0, kColourOp, kModulate);
}

void g2d_textures_on() {
    if (!g2d_state.untextured) return;
    // Only ends the untextured state; the next g2d_bind_bitmap supplies a texture.
    g2d_state.untextured = false;
    if (g_gfx) g_gfx->SetTexture(-1, 0);
}

void g2d_set_material(const GfxMaterial* material) {
    // In this view slot the default material replaces any other, even a null one.
    if (shell_seams.view_slot && shell_seams.view_slot() == kViewSlotCockpitRender) material = &g2d_default_material;
    // Null keeps the current material. Because addresses are compared, changing the values of the
    // current material in place does not send it again.
    if (!material || material == g2d_state.current_material) return;
    g2d_state.current_material = material;
    if (g_gfx) g_gfx->SetMaterial(*material);
}

bool g2d_bind_bitmap(bitmap* b, const GfxMaterial* material) {
    if (!b || !g_gfx) return false;
    // A bitmap with its own texture id bypasses the cache, and g2d_free_overlay does not touch
    // that texture.
    if (b->texture_id >= 0) {
        g2d_set_material(material);
        g_gfx->SetTexture(b->texture_id, 0);
        return true;
    }
    bool inserted = false;
    g2d_cache_entry* e = find_or_insert(b->name.c_str(), material, &inserted);
    // Found by name alone: bitmaps with equal names share a texture, and changed pixels show only
    // after the cache is emptied. The material argument is not used on a hit.
    if (!inserted && e->texture_id >= 0) {
        modulated_stage();
        g_gfx->SetTexture(e->texture_id, 0);
        return true;
    }
    if (!upload(e, *b)) {
        // The new entry goes before the whole tree does; the other way round, discard would work
        // on freed memory. Emptying the cache gives texture memory back, so a second attempt can
        // succeed.
        discard(e);
        g2d_free_overlay();
        return false;
    }
    g2d_set_material(e->material);
    modulated_stage();
    g_gfx->SetTextureStageState(1, kColourOp, kDisable);
    g_gfx->SetTexture(e->texture_id, 0);
    return true;
}

void g2d_free_overlay() {
    delete_tree(g2d_state.texture_cache_root);
    g2d_state.texture_cache_root = nullptr;
}

void g2d_release_overlay() { g2d_free_overlay(); }

int g2d_texture_cache_size() { return count_tree(g2d_state.texture_cache_root); }

void g2d_draw_bitmap(int top, int bottom, int left, int right, bitmap* b, int mode, uint32_t colour) {
    if (!b || diag_disable_icon_display || !g_gfx || b->width <= 0 || b->height <= 0) return;
    push_bitmap_states(mode);
    // Right and bottom are inclusive: left 10 and right 19 give x2 = 20, ten pixels wide.
    const float x1 = float(left), x2 = float(left + (right - left + 1));
    const float y1 = float(top), y2 = float(top + (bottom - top + 1));
    // Sampling starts one texel in, at 1/64 for a width of 64, and stops just short of the far
    // edge.
    const float u1 = 1.0f / float(b->width), v1 = 1.0f / float(b->height), u2 = 0.998f, v2 = 0.998f;
    const GFXVERTEXTM q[4] = {{x1, y1, 0.01f, 1.0f, colour, u1, v1},
                              {x2, y1, 0.01f, 1.0f, colour, u2, v1},
                              {x2, y2, 0.01f, 1.0f, colour, u2, v2},
                              {x1, y2, 0.01f, 1.0f, colour, u1, v2}};
    g2d_bind_bitmap(b, &g2d_default_material);
    draw_quad_now(q);
    pop_bitmap_states();
}

void g2d_draw_bitmap_part(const float c[8], float tu1, float tv1, float tu2, float tv2, bitmap* b, int mode,
                          uint32_t colour) {
    if (!b || diag_disable_icon_display || !g_gfx || b->width <= 0 || b->height <= 0) return;
    push_bitmap_states(mode);
    // Texture coordinates arrive in texels: 16 on a 64-wide bitmap gives 0.25. Unlike
    // textured_quad, no texel is added.
    const float w = float(b->width), h = float(b->height);
    const GFXVERTEXTM q[4] = {{c[0], c[1], 0.01f, 1.0f, colour, tu1 / w, tv1 / h},
                              {c[2], c[3], 0.01f, 1.0f, colour, tu2 / w, tv1 / h},
                              {c[4], c[5], 0.01f, 1.0f, colour, tu2 / w, tv2 / h},
                              {c[6], c[7], 0.01f, 1.0f, colour, tu1 / w, tv2 / h}};
    g2d_bind_bitmap(b, &g2d_default_material);
    draw_quad_now(q);
    pop_bitmap_states();
}

void g2d_draw_texture_uv(int top, int bottom, int left, int right, bitmap* b, float tv1, float tv2, float tu1,
                         float tu2, int mode, uint32_t colour) {
    if (diag_disable_icon_display || !b) return;
    g2d_poly_alpha batch;
    int source = 0, destination = 0;
    if (batch_pair(mode, true, &source, &destination)) batch.set_blend(source, destination);
    batch.set_bitmap(b);
    // Right and bottom are used as given, without the extra pixel of g2d_draw_bitmap. The texture
    // arguments change order here, from v first to u first.
    batch.textured_rect(float(left), float(top), float(right), float(bottom), tu1, tv1, tu2, tv2, colour);
    batch.flush();
}

void g2d_textured_quad(const float corners[8], float tu1, float tv1, float tu2, float tv2, bitmap* b, int mode,
                       uint32_t colour) {
    if (!b || !g_gfx) return;
    g_gfx->PushState(GfxState_AlphaBlendEnable, mode != 0);
    g_gfx->PushState(GfxState_ZEnable, 0);
    g_gfx->PushState(GfxState_CullMode, 1);
    {
        // The inner scope destroys the batch, and so runs its finish, before the states it draws
        // under are popped.
        g2d_poly_alpha batch;
        int source = 0, destination = 0;
        if (batch_pair(mode, false, &source, &destination)) batch.set_blend(source, destination);
        batch.set_bitmap(b);
        batch.textured_quad(corners, tu1, tv1, tu2, tv2, colour);
        batch.flush();
    }
    g_gfx->PopState(GfxState_AlphaBlendEnable);
    g_gfx->PopState(GfxState_ZEnable);
    g_gfx->PopState(GfxState_CullMode);
}

void g2d_draw_cell(int left, int top, int right, int bottom, uint32_t colour, int n, int w, int h, int v_top,
                   int v_bottom, bitmap* b) {
    if (!b || w <= 0 || n < 0) return;
    const int columns = b->width / w;
    if (columns <= 0) return;
    // With a 256-wide sheet and w 32 there are 8 columns, so n = 10 is column 2, row 1, and spans
    // texels 65 to 94 before textured_quad adds its one.
    const int column = n % columns, row = n / columns;
    g2d_draw_texture_uv(top, bottom, left, right, b, float(v_top + row * h), float(v_bottom + row * h),
                        float(column * w + 1), float(column * w + w - 2), 3, colour);
}

void g2d_shutdown() {
    g2d_free_overlay();
    g2d_fonts_release();
    g2d_release_batch_buffers();
    // Cleared so that a later batch does not flush or bind a bitmap left from before the
    // shut-down.
    g2d_state.current_bitmap = g2d_state.current_texture = nullptr;
    g2d_state.current_material = nullptr;
    g2d_state.untextured = false;
}

void g2d_save_screenshot(const char* file) {
    // A missing device counts as a failure too.
    if (!g_gfx || g_gfx->SaveScreenshot(file) == 0) fatal_error("Attempt to capture screen shot failed!");
}
