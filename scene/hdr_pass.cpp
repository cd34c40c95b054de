// The high-dynamic-range pass: the frame's world is drawn into a half-float
// target; afterwards the luminance is measured and adapted, the bright parts
// bloomed in three sizes and everything composed into the back buffer. The
// techniques are our "hdr.fx".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/gfx.h"
#include "scene/shader_manager.h"
#include "engine/gfx/shader_program.h"
#include "platform/clock.h"

uint8_t hdr_off = 1;

namespace {

constexpr int kArgb = 21;
constexpr int kRenderTarget = 0x800;
constexpr int kAddressU = 1, kAddressV = 2, kMagFilter = 5, kMinFilter = 6;
constexpr int kWrap = 1, kClamp = 3, kPoint = 1, kLinear = 2;
constexpr int kTriangleStrip = 5;
constexpr int kAlphaTestEnable = 15, kColorWriteEnable = 168;  // the device's render states
constexpr int kHdrSamplers = 3;  // "t0" to "t2"

void filter(int sampler, int f) {
    g_gfx->SetSamplerState(sampler, kMinFilter, uint32_t(f));
    g_gfx->SetSamplerState(sampler, kMagFilter, uint32_t(f));
}

void address(int sampler, int mode) {
    g_gfx->SetSamplerState(sampler, kAddressU, uint32_t(mode));
    g_gfx->SetSamplerState(sampler, kAddressV, uint32_t(mode));
}

}  // namespace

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
    // What each pass's readers sample beyond the mode's part, in texels of
    // the pass's target: the composition reads a bloom a texel past it; the
    // vertical blur reads 3 texels (and one filtered) past that, so a size's
    // two blurs fill 6 texels past the part. The horizontal blurs read the
    // bright pass 4 bloom texels past those, at most 8 of its texels each,
    // plus one filtered.
    const int size[2] = {l.width, l.height}, mode[2] = {mode_width, mode_height};
    const int* bloom_size[2] = {l.bloom_width, l.bloom_height};
    for (int axis = 0; axis < 2; ++axis) {
        if (size[axis] <= 0 || mode[axis] <= 0) continue;
        const float used = float(mode[axis]) / float(size[axis]);
        float bright = used;
        for (int i = 0; i < 3; ++i) {
            const float texel = bloom_size[axis][i] > 0 ? 1.0f / float(bloom_size[axis][i]) : 1.0f;
            l.bloom_part[i][axis] = std::min(1.0f, used + 6.0f * texel);
            bright = std::max(bright, used + 10.0f * texel + 1.0f / float(size[axis]));
        }
        l.bright_part[axis] = std::min(1.0f, bright);
    }
    return l;
}

void kvShaderManager::CreateHdrTargets() {
    reset_luminance = 1;
    if (g_gfx) hdr = hdr_layout(g_gfx->width, g_gfx->height);
    write_part_quads();
    // Without HDR the frame draws into the 8-bit back buffer.
    if (hdr_off) {
        float_hdr = 0;
        return;
    }
    if (!g_gfx || !screen_effect || !screen_effect->Effect() || hdr.width <= 0 || hdr.height <= 0) {
        hdr_off = 1;
        float_hdr = 0;
        return;
    }
    // Half-float where the device has it, else 32-bit ARGB (and the lit
    // programs brighten their light to make up for the lost range).
    int format = kFormatHalfFloatRgba;
    auto make = [&](int w, int h, const char* name) {
        int t = g_gfx->CreateTexture(w, h, name, format, kRenderTarget);
        if (t < 0 && format == kFormatHalfFloatRgba) {
            format = kArgb;
            t = g_gfx->CreateTexture(w, h, name, format, kRenderTarget);
        }
        if (t < 0) hdr_off = 1;
        else g_gfx->FillTexture(t, 0xff000000u);
        return t;
    };
    if (scene_texture < 0) scene_texture = make(hdr.width, hdr.height, "hdr scene");
    if (!hdr_off) spare_texture = make(hdr.width, hdr.height, "hdr spare");
    char name[32];
    for (int i = 0; i < 3 && !hdr_off; ++i) {
        std::snprintf(name, sizeof name, "hdr bloom a%d", i);
        bloom_a[i] = make(hdr.bloom_width[i], hdr.bloom_height[i], name);
        std::snprintf(name, sizeof name, "hdr bloom b%d", i);
        if (!hdr_off) bloom_b[i] = make(hdr.bloom_width[i], hdr.bloom_height[i], name);
    }
    for (int k = 3; k >= 0 && !hdr_off; --k) {
        const int size = 1 << (2 * k);  // 64, 16, 4, 1
        std::snprintf(name, sizeof name, "hdr luminance %d", size);
        luminance[k] = make(size, size, name);
    }
    if (!hdr_off) adapted_previous = make(1, 1, "hdr adapted previous");
    if (!hdr_off) adapted_current = make(1, 1, "hdr adapted current");
    if (hdr_off) ReleaseHdrTargets();
    float_hdr = !hdr_off && format == kFormatHalfFloatRgba ? 1 : 0;
}

void kvShaderManager::ReleaseHdrTargets() {
    if (hdr_drawing && g_gfx) g_gfx->EndRenderToTexture();
    hdr_drawing = false;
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
    if (hdr_off || scene_texture < 0 || !g_gfx) return;
    // The world viewport stays as set: the scene fills the target's top-left part.
    hdr_drawing = g_gfx->BeginRenderToTexture(scene_texture, false);
    if (hdr_drawing) g_gfx->base_render_target = scene_texture;
}

int kvShaderManager::AdaptedExposureTexture() const {
    // EndHdr leaves its newest adaptation in adapted_previous; an 8-bit target
    // holds no exposure above 1, so there is nothing to take back.
    return hdr_drawing && float_hdr ? adapted_previous : -1;
}

void kvShaderManager::draw_quad(const char* technique, int first_vertex) {
    ShaderProgram* p = screen_effect.get();
    p->SetTechnique(technique);
    p->Begin(0);
    g_gfx->DrawVertexBuffer(quad_vertex_buffer, first_vertex, 2, kTriangleStrip, true);
    p->End();
}

// The bright pass's and each bloom size's part of their targets, after the
// unit quad: a pass draws its part, and keeps the pixel positions of the
// whole quad, so the pixels it fills come out as the whole quad gives them.
void kvShaderManager::write_part_quads() {
    if (quad_vertex_buffer < 0 || !g_gfx) return;
    auto* v = static_cast<float*>(g_gfx->LockVertexBuffer(quad_vertex_buffer, 0, 4 * kHdrPartQuads, 0, true));
    if (!v) return;
    auto quad = [&](int at, float x, float y) {
        const float corners[12] = {0, 0, 0, 0, y, 0, x, 0, 0, x, y, 0};
        std::memcpy(v + 12 * at, corners, sizeof corners);
    };
    quad(0, 1, 1);
    quad(1, hdr.bright_part[0], hdr.bright_part[1]);
    for (int i = 0; i < 3; ++i) quad(2 + i, hdr.bloom_part[i][0], hdr.bloom_part[i][1]);
    quad(kHdrCountQuad, 0.25f, 0.25f);
    g_gfx->UnlockVertexBuffer(quad_vertex_buffer);
}

bool kvShaderManager::bloom_needed() {
    auto* device = dynamic_cast<GfxD3D*>(g_gfx);
    effect_interface* e = screen_effect ? screen_effect->Effect() : nullptr;
    if (!device || !e) return true;
    // The count draws a pixel for each 4 x 4 texels of the bright target,
    // writing nothing, over the bright target's top-left sixteenth: a
    // sixteenth of the pixels a count of every texel ran through its program.
    // It stays on the bright pass's target with its textures, and reads the
    // scene as the bright pass did: no target is switched and the count need
    // not wait for the bright pass's pixels (llvmpipe finishes a target
    // before a later pass samples it).
    // The bright pass drew the texels whose centres its part's quad covers.
    const float limit[4] = {std::ceil(hdr.bright_part[0] * float(hdr.width) - 0.5f),
                            std::ceil(hdr.bright_part[1] * float(hdr.height) - 0.5f), 0, 0};
    e->SetVector("countLimit", limit);
    const int query = g_gfx->BeginOcclusionQuery();
    if (query < 0) return true;
    device->SetRenderState(kColorWriteEnable, 0);
    draw_quad("BrightCount", 4 * kHdrCountQuad);
    device->SetRenderState(kColorWriteEnable, 0xF);
    return g_gfx->EndOcclusionQuery(query) > 0;
}

void kvShaderManager::EndHdr(float neutral) {
    // With HDR off the device keeps its own target and depth.
    if (!hdr_drawing || !g_gfx) return;
    // Text queued while the scene target is bound is drawn into it now. A
    // font draws its queue when the batch fills as well as at the scene's
    // end, so a line left queued would show its first glyphs through the
    // composition and the rest unexposed over it, in two shades.
    g_gfx->FlushText();
    hdr_drawing = false;
    g_gfx->base_render_target = -1;
    effect_interface* e = screen_effect ? screen_effect->Effect() : nullptr;
    if (!e || quad_vertex_buffer < 0) {
        g_gfx->EndRenderToTexture();
        return;
    }
    ++hdr_frames;
    char name[32];
    g_gfx->PushState(GfxState_CullMode, 1);
    g_gfx->PushState(GfxState_ZEnable, 0);
    g_gfx->PushState(GfxState_AlphaBlendEnable, 0);
    // The passes keep data in alpha (the bright pass's share above white):
    // they draw without the alpha test a 3D pass left on, put back after.
    auto* device = dynamic_cast<GfxD3D*>(g_gfx);
    const bool alpha_test = device && device->AlphaTestEnabled();
    if (alpha_test) device->SetRenderState(kAlphaTestEnable, 0);
    for (int s = 0; s < kHdrSamplers; ++s) {
        address(s, kClamp);
        filter(s, kLinear);
        std::snprintf(name, sizeof name, "t%d", s);
        e->SetInt(name, s);
    }
    const float scale[4] = {hdr.blit_scale[0], hdr.blit_scale[1], 0, 0};
    e->SetVector("blitScale", scale);
    e->SetVector("hdrScale", scale);
    filter(0, kPoint);
    if (reset_luminance) {
        for (int t : luminance) g_gfx->FillTexture(t, 0);
        g_gfx->FillTexture(adapted_current, 0);
        g_gfx->FillTexture(adapted_previous, 0);
        reset_luminance = 0;
    }
    auto pass = [&](int target, const char* technique, int part = 0) {
        g_gfx->BeginRenderToTexture(target, true);
        draw_quad(technique, 4 * part);
    };
    // Luminance: the scene's log average, 64 -> 16 -> 4 -> 1.
    g_gfx->SetTexture(scene_texture, 0);
    pass(luminance[3], "LumDownsample");
    for (int k = 3, s = 64; k > 0; --k, s /= 4) {
        float offsets[16][4] = {};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                offsets[4 * r + c][0] = (float(r) + 0.5f) / float(s);
                offsets[4 * r + c][1] = (float(c) + 0.5f) / float(s);
            }
        e->SetVectorArray("lumOff", &offsets[0][0], 16);
        g_gfx->SetTexture(luminance[k], 0);
        pass(luminance[k - 1], "LumAverage");
    }
    // Adaptation over the time since the last frame.
    const float now = float(platform::now_ms()) * 0.001f;
    if (last_time < 0) last_time = now;
    e->SetFloat("elapsed", now - last_time);
    e->SetFloat("neutral", neutral);
    last_elapsed = now - last_time;
    last_time = now;
    g_gfx->SetTexture(luminance[0], 0);
    g_gfx->SetTexture(adapted_previous, 1);
    pass(adapted_current, "LumAdapt");
    // Bright pass, then the scene and spare textures change places.
    filter(0, kLinear);
    filter(1, kPoint);
    g_gfx->SetTexture(scene_texture, 0);
    g_gfx->SetTexture(adapted_current, 1);
    pass(spare_texture, "BrightPass", 1);
    // Where nothing stands above white every share is 0, and so is every
    // bloom the blurs would make: they are left out and the composition adds
    // none. The count covers the bright pass's whole part, all the blurs read.
    bloom_drawn = bloom_needed();
    filter(1, kLinear);
    std::swap(scene_texture, spare_texture);
    // The three sizes from the smallest: each vertical blur adds the blooms
    // of the sizes below it, so the composition reads one bloom target.
    for (int i = 2; i >= 0 && bloom_drawn; --i) {
        const float px[4] = {1.0f / float(hdr.bloom_width[i]), 1.0f / float(hdr.bloom_height[i]), 0, 0};
        e->SetVector("bloomPxSz", px);
        g_gfx->SetTexture(scene_texture, 0);
        pass(bloom_a[i], "BloomH", 2 + i);
        g_gfx->SetTexture(bloom_a[i], 0);
        if (i < 2) g_gfx->SetTexture(bloom_b[i + 1], 1);
        pass(bloom_b[i], i < 2 ? "BloomVAdd" : "BloomV", 2 + i);
    }
    // Composed into the device's own target.
    filter(1, kPoint);
    g_gfx->EndRenderToTexture();
    g_gfx->SetTexture(scene_texture, 0);
    g_gfx->SetTexture(adapted_current, 1);
    g_gfx->SetTexture(bloom_b[0], 2);
    const float offs[4] = {-0.5f / float(hdr.bloom_width[0]), -0.5f / float(hdr.bloom_height[0]), 0, 0};
    e->SetVector("bloomOffs", offs);
    draw_quad(bloom_drawn ? "HDRBlit" : "HDRBlitPlain");
    std::swap(adapted_current, adapted_previous);
    const float one[4] = {1, 1, 0, 0};
    e->SetVector("blitScale", one);
    filter(1, kLinear);
    for (int s = 0; s < kHdrSamplers; ++s) {
        g_gfx->SetTexture(-1, s);
        address(s, kWrap);
    }
    if (alpha_test) device->SetRenderState(kAlphaTestEnable, 1);
    g_gfx->PopState(GfxState_AlphaBlendEnable);
    g_gfx->PopState(GfxState_ZEnable);
    g_gfx->PopState(GfxState_CullMode);
}
