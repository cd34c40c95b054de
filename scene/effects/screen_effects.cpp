// The screen effects the frame driver draws: the hyperspace tunnel with its
// glow blur, the shield distortion of the screen, the transit blur and the
// laser beams; and the draws of the shared quads.
#include <cmath>
#include <optional>
#include <vector>

#include "scene/effects/effect_states.h"
#include "scene/effects/effects_manager.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/gfx_types.h"
#include "scene/shader_manager.h"
#include "engine/gfx/shader_program.h"
#include "platform/clock.h"

using namespace effects;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kTriangleStrip = 5;
// One opacity for each ring along the tunnel, fading both open ends to nothing. Ring 2 gets 0.33 *
// 255 = 84, so its colour is 0x54ffffff.
constexpr float kRingAlpha[11] = {0.0f, 0.125f, 0.33f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.33f, 0.125f, 0.0f};

struct TunnelVertex {
    float x, y, z;
    uint32_t colour;
    float s0, t0, s1, t1;
};
// The vertices go to the device as raw memory under GfxVertex_2, so a changed field or padding
// would shift everything after it.
static_assert(sizeof(TunnelVertex) == 32);

}  // namespace

void kvEffectsManager::DrawParticleQuads(int first, int count, bool reversed) {
    if (!g_gfx || count <= 0 || first < 0 || first + count > particleCapacity) return;
    const int ib = reversed ? particleIndexBufferReversed : particleIndexBuffer;
    // The reversed index buffer lists the quads from last to first, so the range is measured from
    // its end. With capacity 100, first 10 and count 5, the forward start is 60 and the reversed
    // one 6 * 85 = 510, where quad 14 comes first and quad 10 last.
    const int start = reversed ? 6 * (particleCapacity - first - count) : 6 * first;
    g_gfx->DrawIndexed(particleVertexBuffer, 0, 4 * particleCapacity, ib, start, 2 * count, kTriangleList, 0);
}

// Callers choose the technique and set textures and parameters beforehand; this only wraps the
// two-triangle strip in Begin and End. A missing program or effect draws nothing.
void kvEffectsManager::DrawScreenQuad(ShaderProgram* program) {
    if (!g_gfx || !program || !program->Effect()) return;
    const int vb = kvShaderManager::Instance().quad_vertex_buffer;
    program->Begin(0);
    g_gfx->DrawVertexBuffer(vb, 0, 2, kTriangleStrip, true);
    program->End();
}

// Builds three nested tubes around the viewer and adds them onto the screen, then draws the
// innermost again into glowTarget, which DrawGlowBlur reads later.
void kvEffectsManager::DrawHyperspaceTunnel() {
    if (!g_gfx) return;
    // 11 rings of 31 vertices. The last vertex of a ring repeats the first one's position with its
    // own texture coordinate, so the texture closes without running backwards across the seam.
    std::vector<TunnelVertex> v(11 * 31);
    std::vector<uint16_t> indices;
    indices.reserve(600 * 3);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 30; ++i) {
            const int b = 31 * j + i;
            // Two triangles per cell, with b + 31 the same corner on the next ring. Cell 0 gives
            // 0, 1, 32 and 32, 31, 0; the 300 cells make the 600 triangles drawn below.
            for (int k : {b, b + 1, b + 32, b + 32, b + 31, b}) indices.push_back(uint16_t(k));
        }
    kvMatrix orientation = tunnelOrientation, view;
    // Only rotation is kept from both matrices, so the tunnel stays centred on the viewer however
    // far the camera moves.
    orientation.ClearTranslation();
    g_gfx->GetWVM(view);
    view.ClearTranslation();
    const kvMatrix m = view.Multiply(orientation);
    // Counts down so that radii 7, 6 and 5 are drawn from the outside in, and v still holds the
    // innermost tube when the glow pass needs it.
    for (int k = 2; k >= 0; --k) {
        for (int j = 0; j < 11; ++j)
            for (int i = 0; i < 31; ++i) {
                float angle = float(i) * 2.0f * kPi / 30.0f;
                // Uses exactly the first vertex's angle, as rounding in a full turn could leave a
                // hairline gap.
                if (i == 30) angle = 0.0f;
                TunnelVertex& t = v[size_t(31 * j + i)];
                t.x = std::cos(angle) * float(k + 5);
                t.y = std::sin(angle) * float(k + 5);
                t.z = float(j - 5) * 15.0f;
                t.colour = 0x00ffffffu | (uint32_t(kRingAlpha[j] * 255.0f) << 24);
                t.s0 = t.s1 = float(i) / 30.0f + float(k) / 4.0f;
                t.t0 = t.t1 = float(j) / 11.0f + float(k) / 4.0f;
                // The scroll grows by the frame time once per vertex written.
                tunnel_scroll += double(int32_t(tunnel_now - tunnel_previous));
                // g is 0.75, 0.5 and 0.25 from the outer tube to the inner, so the outer layers
                // scroll faster. With 1023 vertices per frame, a step of 16 adds 16368 to
                // tunnel_scroll, which moves the outer t0 by 16.368 * 0.0025 * 0.75 = 0.031. The
                // second coordinate set moves 20 times slower.
                const float s = float(tunnel_scroll / 1000.0), g = float(k + 1) / 4.0f;
                t.t0 += s * 0.0025f * g;
                t.s1 += s * 0.000125f * g;
                t.t1 += s * 0.000125f * g;
            }
        if (hspaceTexture >= 0) {
            g_gfx->SetTexture(hspaceTexture, 0);
            g_gfx->SetTexture(hspaceTexture, 1);
        }
        g_gfx->PushMWM();
        g_gfx->IdentityMWM();
        g_gfx->PushWVM();
        g_gfx->SetWVM(m);
        g_gfx->PushPM();
        g_gfx->SetPM(frame_projection);
        {
            StateScope states = blend_scope(kBlendSrcAlpha, kBlendOne, false);
            g_gfx->FlushStates();
            set_device_state(kAlphaTestEnable, 0);
            g_gfx->SetPixelShader(-1);
            // Colour comes from the texture alone and alpha from the vertex, which is how
            // kRingAlpha fades the ends under the additive blend. Stage 1 is off, so the second
            // coordinate set has no effect on this draw.
            g_gfx->SetTextureStageState(0, kColourOp, kOpSelectArg1);
            g_gfx->SetTextureStageState(0, kColourArg1, kArgTexture);
            g_gfx->SetTextureStageState(0, kAlphaOp, kOpSelectArg2);
            g_gfx->SetTextureStageState(0, kAlphaArg2, kArgDiffuse);
            g_gfx->SetTextureStageState(1, kColourOp, kOpDisable);
            g_gfx->SetTextureStageState(1, kAlphaOp, kOpDisable);
            for (int s = 0; s < 2; ++s) {
                g_gfx->SetSamplerState(s, kAddressU, kWrap);
                g_gfx->SetSamplerState(s, kAddressV, kWrap);
            }
            if (hyperspaceFx)
                g_gfx->DrawIndexedUserPrimitive(v.data(), GfxVertex_2, int(v.size()), indices.data(), 600,
                                                kTriangleList, false);
            if (k == 0 && hyperspaceFx && hyperJumpProgram && hyperJumpProgram->Effect()) {
                // The glow pass must replace what is in its target, so the additive blend is
                // switched off for it.
                StateScope opaque{{GfxState_AlphaBlendEnable, 0}};
                if (g_gfx->BeginRenderToTexture(glowTarget, true)) {
                    g_gfx->Clear(1);
                    effect_interface* e = hyperJumpProgram->Effect();
                    e->SetMatrix("hjMatrix", effect_transposed(m));
                    e->SetMatrix("viewProjMatrix", effect_transposed(frame_projection));
                    hyperJumpProgram->SetTechnique("BlurFactor");
                    hyperJumpProgram->Begin(0);
                    g_gfx->DrawIndexedUserPrimitive(v.data(), GfxVertex_2, int(v.size()), indices.data(), 600,
                                                    kTriangleList, true);
                    hyperJumpProgram->End();
                    g_gfx->EndRenderToTexture();
                }
            }
        }
        g_gfx->PopPM();
        g_gfx->PopWVM();
        g_gfx->PopMWM();
    }
}

namespace {
// The share of a power-of-two copy that the screen covers.
void set_uv_scale(effect_interface* e, bool power_of_two) {
    const float w = float(g_gfx->width), h = float(g_gfx->height);
    // A 1280 by 720 screen in a 2048 by 1024 copy gives 0.625 and 0.703, which keeps sampling
    // inside the filled corner.
    const float scale[4] = {power_of_two ? w / float(NextPowerOfTwo(unsigned(w))) : 1.0f,
                            power_of_two ? h / float(NextPowerOfTwo(unsigned(h))) : 1.0f, 0.0f, 0.0f};
    e->SetVector("uvScale", scale);
}
}  // namespace

void kvEffectsManager::DrawGlowBlur(float strength) {
    if (!g_gfx || !screenProgram || !screenProgram->Effect() || screenCopyTarget < 0) return;
    // The screen is copied first because the reduced image in quarterTarget is made from that
    // copy.
    g_gfx->CopyScreenToTexture(screenCopyTarget, 0, 0, 0, 0, g_gfx->width, g_gfx->height);
    g_gfx->StretchTexture(quarterTarget, screenCopyTarget);
    screenProgram->SetTechnique("Blur");
    g_gfx->SetTexture(screenCopyTarget, 0);
    g_gfx->SetTexture(quarterTarget, 1);
    g_gfx->SetTexture(glowTarget, 2);
    StateScope states{{GfxState_ZEnable, 0}, {GfxState_AlphaBlendEnable, 0}, {GfxState_CullMode, kCullNone}};
    effect_interface* e = screenProgram->Effect();
    // The step is 4 * strength pixels as a share of the screen: strength 1 at width 1280 gives
    // 0.003125. Dividing each axis by its own size keeps the blur equally wide both ways.
    e->SetFloat("blurStepX", 4.0f * strength / float(g_gfx->width));
    e->SetFloat("blurStepY", 4.0f * strength / float(g_gfx->height));
    // These numbers are the texture stages bound above, so the two must change together.
    e->SetInt("screenMap", 0);
    e->SetInt("quarterMap", 1);
    e->SetInt("glowMap", 2);
    set_uv_scale(e, true);
    g_gfx->SetSamplerState(1, kAddressU, kClamp);
    g_gfx->SetSamplerState(1, kAddressV, kClamp);
    DrawScreenQuad(screenProgram);
}

void kvEffectsManager::DrawDistortion() {
    if (!g_gfx || !screenProgram || !screenProgram->Effect() || screenCopyTarget < 0) return;
    g_gfx->CopyScreenToTexture(screenCopyTarget, 0, 0, 0, 0, g_gfx->width, g_gfx->height);
    screenProgram->SetTechnique("TCOffset");
    // DrawGlowBlur leaves stage 1 clamped, so the wrapping for the offset texture has to be set
    // here each time.
    g_gfx->SetSamplerState(1, kAddressU, kWrap);
    g_gfx->SetSamplerState(1, kAddressV, kWrap);
    g_gfx->SetTexture(screenCopyTarget, 0);
    g_gfx->SetTexture(tcOffsetTexture, 1);
    g_gfx->SetTexture(distortionMaskTarget, 2);
    StateScope states{{GfxState_ZEnable, 0}, {GfxState_AlphaBlendEnable, 0}, {GfxState_CullMode, kCullNone}};
    effect_interface* e = screenProgram->Effect();
    e->SetFloat("t", float(platform::now_ms()) * 0.001f);
    e->SetInt("screenMap", 0);
    e->SetInt("offsetMap", 1);
    e->SetInt("maskMap", 2);
    set_uv_scale(e, true);
    DrawScreenQuad(screenProgram);
}

// Builds up a trail: the first frame stores the screen in transitBlurTarget, later frames blend a
// new copy onto it by alpha, and each frame the result is shown on the screen. transitBlurFrame is
// only read here, so the caller must advance it, and a 0 starts the trail over.
void kvEffectsManager::DrawTransitBlur() {
    if (!g_gfx || !screenProgram || !screenProgram->Effect() || transitBlurTarget < 0) return;
    StateScope states = blend_scope(kBlendSrcAlpha, kBlendInvSrcAlpha, false);
    effect_interface* e = screenProgram->Effect();
    e->SetInt("screenMap", 0);
    if (transitBlurFrame > 0) {
        g_gfx->CopyScreenToTexture(screenCopyTarget, 0, 0, 0, 0, g_gfx->width, g_gfx->height);
        if (g_gfx->BeginRenderToTexture(transitBlurTarget, true)) {
            g_gfx->SetTexture(screenCopyTarget, 0);
            screenProgram->SetTechnique("FSBlur");
            set_uv_scale(e, true);
            DrawScreenQuad(screenProgram);
            g_gfx->EndRenderToTexture();
        }
    } else {
        g_gfx->CopyScreenToTexture(transitBlurTarget, 0, 0, 0, 0, g_gfx->width, g_gfx->height);
    }
    // The accumulated image replaces the screen, so the alpha blend used for building it up is
    // turned off first.
    StateScope opaque{{GfxState_AlphaBlendEnable, 0}};
    screenProgram->SetTechnique("Blit");
    set_uv_scale(e, false);
    g_gfx->SetTexture(transitBlurTarget, 0);
    DrawScreenQuad(screenProgram);
}

// Leaves start_time untouched; DrawBeams starts the clock when it first meets the beam, so waiting
// in the list costs it none of its life.
void kvEffectsManager::AddBeam(const kvVector& start, const kvVector& end, float size) {
    EffectBeam b;
    b.start = start;
    b.end = end;
    b.size = size;
    beams.push_back(b);
}

void kvEffectsManager::DrawBeams(bool skip) {
    if (skip || beams.empty()) return;
    const float now = float(platform::now_ms()) * 0.001f;
    constexpr float kLife = 0.5f;
    // Beams are still aged and removed when they cannot be drawn, so the list does not keep
    // growing.
    const bool can_draw = g_gfx && laserProgram && laserProgram->Effect();
    // Optional because the states are wanted only when drawing, yet must last through the whole
    // loop.
    std::optional<StateScope> states;
    kvMatrix pm, wvm;
    if (can_draw) {
        states.emplace(std::initializer_list<std::pair<GfxState, int>>{
            {GfxState_CullMode, kCullNone}, {GfxState_ZWriteEnable, 0}, {GfxState_AlphaBlendEnable, 1},
            {GfxState_SrcBlend, kBlendSrcAlpha}, {GfxState_DestBlend, kBlendOne}});
        g_gfx->SetTexture(beamTexture, 0);
        g_gfx->SetTexture(beamDecayTexture, 1);
        g_gfx->GetPM(pm);
        if (beamViewSet) wvm = beamView;
        else g_gfx->GetWVM(wvm);
    }
    for (auto it = beams.begin(); it != beams.end();) {
        float age = 0.0f;
        if (it->start_time < 0.0f) {
            it->start_time = now;
        } else {
            age = now - it->start_time;
            if (age > kLife) {
                // erase already returns the next beam, so the step at the loop's end is skipped.
                it = beams.erase(it);
                continue;
            }
        }
        if (can_draw) {
            effect_interface* e = laserProgram->Effect();
            kvVector d = it->end.Sub(it->start);
            // Runs from 0 on the first draw to 1 at half a second; an age of 0.2 gives 0.4.
            e->SetFloat("life", age / kLife);
            e->SetFloat("beamlength", d.Length());
            e->SetFloat("size", it->size);
            const float start[4] = {it->start.x, it->start.y, it->start.z, 0.0f};
            e->SetVector("start", start);
            // Comes after beamlength is set, because normalising loses the length.
            d.Normalize();
            kvMatrix w;
            // Carries only the beam's direction, as the eye is at the origin; start, length and
            // size reach the program as separate values, so one mesh serves all beams.
            w.LookAt(d, kvVector(0.0f, 1.0f, 0.0f), kvVector(0.0f, 0.0f, 0.0f));
            e->SetMatrix("view_proj_matrix", effect_transposed(pm.Multiply(wvm)));
            e->SetMatrix("world_matrix", effect_transposed(w));
            laserProgram->Begin(0);
            g_gfx->DrawIndexed(beamVertexBuffer, 0, 24, beamIndexBuffer, 0, 12, kTriangleList, 0);
            laserProgram->End();
        }
        ++it;
    }
}
