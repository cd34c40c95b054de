/*
 * Passes render states through only when the active device is the Direct3D one, sets sampler
 * filters on whatever device is present, and reads the effects' clock from the platform layer.
 */
#include "engine/model/draw/device_states.h"

#include "engine/gfx/d3d/gfx_d3d.h"
#include "platform/clock.h"

namespace model_draw {

void set_device_state(int state, uint32_t value) {
    if (auto* d3d = dynamic_cast<GfxD3D*>(g_gfx)) d3d->SetRenderState(state, value);
}

void apply_texture_filter(int sampler) {
    if (!g_gfx) return;
    // Minification, magnification and mip filters: linear.
    g_gfx->SetSamplerState(sampler, 5, 2);
    g_gfx->SetSamplerState(sampler, 6, 2);
    g_gfx->SetSamplerState(sampler, 7, 2);
}

uint32_t now_ms() { return platform::now_ms(); }

}  // namespace model_draw
