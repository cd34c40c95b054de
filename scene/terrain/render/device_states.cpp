/*
 * Passes fixed-function state on to the graphics device, either a single render state or the six
 * settings of one texture stage.
 */
#include "scene/terrain/render/device_states.h"

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/gfx.h"

void (*device_render_state_hook)(int, uint32_t) = nullptr;

void device_render_state(int state, uint32_t value) {
    // The hook sees the value first, even with no hardware device. The cast below gives null for a
    // null g_gfx as well as for another device class, and the value then goes no further.
    if (device_render_state_hook) device_render_state_hook(state, value);
    if (auto* device = dynamic_cast<GfxD3D*>(g_gfx)) device->SetRenderState(state, value);
}

void set_stage(int stage, int colour_op, int colour_arg1, int colour_arg2, int alpha_op, int alpha_arg1, int alpha_arg2) {
    if (!g_gfx) return;
    g_gfx->SetTextureStageState(stage, kTssColorOp, static_cast<uint32_t>(colour_op));
    g_gfx->SetTextureStageState(stage, kTssColorArg1, static_cast<uint32_t>(colour_arg1));
    g_gfx->SetTextureStageState(stage, kTssColorArg2, static_cast<uint32_t>(colour_arg2));
    g_gfx->SetTextureStageState(stage, kTssAlphaOp, static_cast<uint32_t>(alpha_op));
    g_gfx->SetTextureStageState(stage, kTssAlphaArg1, static_cast<uint32_t>(alpha_arg1));
    g_gfx->SetTextureStageState(stage, kTssAlphaArg2, static_cast<uint32_t>(alpha_arg2));
}
