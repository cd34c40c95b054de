// Bitmaps on screen: binding a bitmap as the device texture (uploaded once
// into a texture kept in a cache keyed by the bitmap's name), drawing whole
// bitmaps, sub-rectangles and grid cells with a choice of blending, the
// untextured-drawing switch, the 2D material, shut-down and screenshots.
#pragma once
#include <cstdint>

#include "engine/gfx/gfx_types.h"

struct bitmap;

// Diagnostic menu switch "|Disable Icon Display ~" (0 off): no bitmap is drawn.
extern uint8_t diag_disable_icon_display;

extern const GfxMaterial g2d_default_material;

// One texture of the 2D cache; a binary tree by case-sensitive name.
struct g2d_cache_entry {
    g2d_cache_entry* after = nullptr;   // names that sort after this entry's
    g2d_cache_entry* before = nullptr;  // the others
    g2d_cache_entry* parent = nullptr;
    int32_t bytes = 0;
    char* name = nullptr;
    int32_t texture_id = -1;
    const GfxMaterial* material = nullptr;
};

void g2d_textures_off();
void g2d_textures_on();
void g2d_set_material(const GfxMaterial* material);
// Makes the bitmap the texture of stage 0, uploading it on first use; false
// when the upload failed (the cache is then emptied).
bool g2d_bind_bitmap(bitmap* b, const GfxMaterial* material);
// Empty the texture cache; every texture is uploaded again on first use.
void g2d_free_overlay();
void g2d_release_overlay();
// Number of textures in the cache.
int g2d_texture_cache_size();

// Blend modes 0 none, 2 alpha blend, others additive.
void g2d_draw_bitmap(int top, int bottom, int left, int right, bitmap* b, int mode, uint32_t colour);
// Blend modes 0, 1, 3 additive... see the table in g2d_bitmaps.cpp.
void g2d_draw_texture_uv(int top, int bottom, int left, int right, bitmap* b, float tv1, float tv2, float tu1,
                         float tu2, int mode, uint32_t colour);
void g2d_textured_quad(const float corners[8], float tu1, float tv1, float tu2, float tv2, bitmap* b, int mode,
                       uint32_t colour);
void g2d_draw_bitmap_part(const float corners[8], float tu1, float tv1, float tu2, float tv2, bitmap* b, int mode,
                          uint32_t colour);
// Cell n of a sheet of w x h cells.
void g2d_draw_cell(int left, int top, int right, int bottom, uint32_t colour, int n, int w, int h, int v_top,
                   int v_bottom, bitmap* b);

// Fonts, the texture cache and the batch buffers go with the device.
void g2d_shutdown();
// The device's screenshot; a failure is fatal.
void g2d_save_screenshot(const char* file);
