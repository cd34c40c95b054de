/*
 * Ties BeginScene and EndScene to the lifetime of a g2d_frame, whose constructor also sets the
 * states, clip and screen size that later 2D drawing relies on.
 */
#include "engine/gfx/twod/g2d_frame.h"

#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/gfx/twod/g2d_shapes.h"

g2d_frame* g2d_current_frame = nullptr;

g2d_frame::g2d_frame() {
    // The held frame is deleted first, so its EndScene comes before this frame's BeginScene.
    if (g2d_current_frame) {
        g2d_frame* previous = g2d_current_frame;
        g2d_current_frame = nullptr;
        delete previous;
    }
    if (!g_gfx) return;
    g_gfx->BeginScene();
    g2d_clear_screen();
    g_gfx->IdentityMWM();
    g_gfx->SetState(GfxState_FogEnable, 0);
    g_gfx->SetState(GfxState_Lighting, 0);
    g_gfx->SetState(GfxState_ZEnable, 0);
    g_gfx->SetState(GfxState_ZWriteEnable, 1);
    g_gfx->SetState(GfxState_Ambient, -2);
    g_gfx->SetState(GfxState_CullMode, 3);
    g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
    g_gfx->FlushText();
    g2d_textures_on();
    // The clip takes the last pixel, 639 for a width of 640; the projection takes the full 640.
    g2d_set_clip(0, 0, g_gfx->width - 1, g_gfx->height - 1);
    g2d_set_screen_size(g_gfx->width, g_gfx->height);
}

g2d_frame::~g2d_frame() {
    if (g_gfx) g_gfx->EndScene();
}

void g2d_frame_begin() {
    if (!g2d_current_frame) g2d_current_frame = new g2d_frame;
}

void g2d_frame_end() {
    g2d_frame* frame = g2d_current_frame;
    g2d_current_frame = nullptr;
    delete frame;
}
