// The high-dynamic-range pass: its targets' sizes and formats. Our device has
// no floating-point render targets, so every target creation reports failure,
// which switches HDR off for good as a failed target does: the frame then
// draws straight into the back buffer.
#include "engine/gfx/gfx.h"
#include "engine/gfx/scene/shader_manager.h"

uint8_t hdr_off = 1;

unsigned NextPowerOfTwo(unsigned n) {
    if (n == 0 || n > 65536) return 0;
    unsigned p = 1;
    while (p < n) p <<= 1;
    return p;
}

HdrLayout hdr_layout(int mode_width, int mode_height) {
    HdrLayout l;
    l.width = int(NextPowerOfTwo(unsigned(mode_width)));
    l.height = int(NextPowerOfTwo(unsigned(mode_height)));
    for (int i = 0; i < 3; ++i) {
        l.bloom_width[i] = (l.width / 2) >> i;
        l.bloom_height[i] = (l.height / 2) >> i;
    }
    if (mode_width > 0 && mode_height > 0) {
        l.blit_scale[0] = float(l.width) / float(mode_width);
        l.blit_scale[1] = float(l.height) / float(mode_height);
    }
    return l;
}

void kvShaderManager::CreateHdrTargets() {
    reset_luminance = 1;
    if (g_gfx) hdr = hdr_layout(g_gfx->width, g_gfx->height);
    if (hdr_off) return;
    // No half-float target on this device: a target that cannot be made turns HDR off.
    hdr_off = 1;
    ReleaseHdrTargets();
    float_hdr = 0;
}

void kvShaderManager::ReleaseHdrTargets() {
    auto drop = [](int& t) {
        if (t >= 0 && g_gfx) g_gfx->FreeTexture(t);
        t = -1;
    };
    drop(scene_texture);
    drop(spare_texture);
    for (int i = 0; i < 3; ++i) {
        drop(bloom_a[i]);
        drop(bloom_b[i]);
    }
    for (int& t : luminance) drop(t);
    drop(adapted_current);
    drop(adapted_previous);
}

void kvShaderManager::BeginHdr() {
    if (hdr_off) return;
    hdr_drawing = true;
}

void kvShaderManager::EndHdr(float /*neutral*/) {
    // With HDR off the device keeps its own target and depth.
    hdr_drawing = false;
}
