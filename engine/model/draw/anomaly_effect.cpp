/*
 * Draws animated anomalies as a textured tube of vertex rings that is recomputed on the CPU for
 * each draw. Draw advances the clock, refills the dynamic buffers, runs an optional particle
 * stream, sets blending and texturing, and draws the mesh once per cull order; kind 1 may then
 * draw itself a second time as a wider inner pass. Live objects sit in a registry so that their
 * buffers can be released and restored together. State and matrix pushes must stay matched by
 * pops.
 */
#include "engine/model/draw/anomaly_effect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/gfx/gfx.h"
#include "engine/model/draw/device_states.h"
#include "engine/model/seams.h"

using namespace model_draw;

namespace {

// Created on first use, so it is ready whenever the first effect is constructed. It holds plain
// pointers and owns nothing; constructor and destructor keep it current.
std::vector<AnomalyEffect*>& registry() {
    static std::vector<AnomalyEffect*> visuals;
    return visuals;
}

// The end rings are fully transparent, so the mesh fades out instead of showing a hard rim.
constexpr float kRingAlpha[AnomalyEffect::kRings] = {0.0f, 0.55f, 0.95f, 0.88f, 0.55f, 0.35f, 0.0f};
constexpr int kVertexFormat = 1;  // position, diffuse, one 2D set: 24 bytes

}  // namespace

const std::vector<AnomalyEffect*>& AnomalyEffect::All() { return registry(); }
// Drops buffers only; textures and the particle stream stay until the destructor.
void AnomalyEffect::ReleaseAll() {
    for (AnomalyEffect* a : registry()) a->Release();
}
void AnomalyEffect::RestoreAll() {
    for (AnomalyEffect* a : registry()) a->Restore();
}

uint8_t AnomalyEffect::RingAlpha(int ring) {
    return ring >= 0 && ring < kRings ? uint8_t(kRingAlpha[ring] * 255.0f) : 0;
}

AnomalyEffect::AnomalyEffect(int kind, kvModel* /*model*/) : kind_(kind) {
    registry().push_back(this);
    // Starts the clock at construction, so the first Draw measures its step from here.
    last_draw_ = now_ms();
    const char* a = kind == 1 ? "blackhole.png" : kind == 2 ? "wormhole.png" : kind == 3 ? "fluxfield.png" : nullptr;
    if (g_gfx && a) texture_a_ = g_gfx->LoadTexture(a, 0, 1, 0, 0);
    if (g_gfx && kind == 1) texture_b_ = g_gfx->LoadTexture("blackhole2.png", 0, 1, 0, 0);
    Restore();
}

AnomalyEffect::~AnomalyEffect() {
    Release();
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // The stream came from a hook and goes back through one, and hooks may be unset.
    if (stream_ && model_seams().remove_fast_effect) model_seams().remove_fast_effect(stream_);
    stream_ = nullptr;
    if (g_gfx) {
        if (texture_a_ >= 0) g_gfx->FreeTexture(texture_a_);
        if (texture_b_ >= 0) g_gfx->FreeTexture(texture_b_);
    }
}

void AnomalyEffect::Release() {
    if (g_gfx) {
        if (vertex_buffer_ >= 0) g_gfx->FreeVertexBuffer(vertex_buffer_);
        if (index_buffer_ >= 0) g_gfx->FreeIndexBuffer(index_buffer_);
    }
    // Negative means no buffer. Resetting both lets Restore build new ones and makes a second
    // Release free nothing.
    vertex_buffer_ = index_buffer_ = -1;
}

void AnomalyEffect::Restore() {
    // The buffers are kept as a pair: if one is absent, Release frees the other before both are
    // made again.
    if (vertex_buffer_ >= 0 && index_buffer_ >= 0) return;
    Release();
    if (!g_gfx) return;
    // Dynamic and write-only (0x200 | 0x8), default pool.
    vertex_buffer_ = g_gfx->CreateVertexBuffer(kVertices, kVertexFormat, 0x208, int(sizeof(Vertex)));
    index_buffer_ = g_gfx->CreateDynamicIndexBuffer(kIndices);
}

void AnomalyEffect::FillRings(int kind, int inner, float t, Vertex* out) {
    const double step = 0.17951958;  // 2 pi / 35: vertex 35 closes the ring
    for (int i = 0; i < kRings; ++i) {
        // The ring's alpha fills all four channels: ring 1 has 140, giving 0x8C8C8C8C.
        const uint8_t a = RingAlpha(i);
        const uint32_t colour = uint32_t(a) << 24 | uint32_t(a) << 16 | uint32_t(a) << 8 | a;
        for (int j = 0; j < kRingVertices; ++j) {
            const float angle = float(j * step);
            Vertex& v = out[i * kRingVertices + j];
            // Narrows the rings quadratically: factor 1 at ring 0 and 0.25 at ring 6, so a radius
            // of 1500 shrinks to 375.
            const float funnel = float((12 - i) / 12.0) * float((12 - i) / 12.0);
            v.colour = colour;
            v.u = float(j) / 35.0f;
            // The texture scrolls a quarter of its height per second along the tube.
            v.v = float(i) / 7.0f + 0.25f * t;
            if (kind == 1) {
                const float r = funnel * (inner ? 2500.0f : 1500.0f);
                v.x = std::cos(angle) * r, v.y = std::sin(angle) * r, v.z = -200.0f * float(i);
            } else if (kind == 2) {
                // Here the rings keep a radius of 1500 while their centres follow a turning
                // spiral. Ring 0 stays on the axis, and ring 6 lies about 3429 away from it.
                const float p = std::numbers::pi_v<float> * float(7 - i) / 7.0f + t;
                const float spiral = 4000.0f * float(i) / 7.0f;
                v.x = std::cos(p) * spiral + std::cos(angle) * 1500.0f;
                v.y = std::sin(p) * spiral + std::sin(angle) * 1500.0f;
                v.z = 200.0f * float(i);
            } else {
                v.x = std::cos(angle) * funnel * 1500.0f, v.y = std::sin(angle) * funnel * 1500.0f;
                v.z = -20.0f * float(i);
                // This branch also moves the texture around the ring, so its pattern travels
                // diagonally.
                v.u += 0.25f * t;
            }
        }
    }
}

void AnomalyEffect::FillIndices(uint16_t* out) {
    int n = 0;
    for (int i = 0; i < kRings; ++i)
        for (int j = 0; j < kRingVertices - 1; ++j) {
            // Joins each ring to the next with two triangles per quad: the first uses 0, 1, 37 and
            // 37, 36, 0. The factor 36 must equal kRingVertices.
            const uint16_t a = uint16_t(36 * i + j), b = uint16_t(36 * i + j + 1);
            const uint16_t c = uint16_t(36 * (i + 1) + j + 1), d = uint16_t(36 * (i + 1) + j);
            out[n++] = a, out[n++] = b, out[n++] = c;
            out[n++] = c, out[n++] = d, out[n++] = a;
        }
}

// Callers pass 0 for the main pass; the call further down passes 1 for the inner one.
void AnomalyEffect::Draw(int inner) {
    if (!g_gfx) return;
    const uint32_t now = now_ms();
    if (vertex_buffer_ < 0 || index_buffer_ < 0) Restore();
    draw_time_ = now;
    // The unsigned difference stays right when the millisecond counter wraps. The sum is in
    // seconds: 16 ms adds 0.016.
    animation_time_ += float(int32_t(draw_time_ - last_draw_)) / 1000.0f;

    const bool facing = kind_ == 2 || kind_ == 3;
    if (facing) {
        g_gfx->PushWVM();
        g_gfx->PushMWM();
        kvMatrix mwm, wvm;
        g_gfx->GetMWM(mwm);
        g_gfx->GetWVM(wvm);
        // Takes view and model together, then replaces the rotation part with the identity while
        // keeping the translation, so the mesh faces the viewer at its own position. The model
        // matrix is made identity because v already contains it.
        kvMatrix v = wvm.Multiply(mwm);
        g_gfx->IdentityMWM();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) v.m[4 * r + c] = r == c ? 1.0f : 0.0f;
        g_gfx->SetWVM(v);
    }

    if (auto* vertices = static_cast<Vertex*>(g_gfx->LockVertexBuffer(vertex_buffer_, 0, kVertices, 0, true))) {
        FillRings(kind_, inner, animation_time_, vertices);
        g_gfx->UnlockVertexBuffer(vertex_buffer_);
    }
    if (uint16_t* indices = g_gfx->LockIndexBuffer(index_buffer_, 0, kIndices)) {
        // Band 6 reaches past the last ring; its indices are filled but never drawn.
        FillIndices(indices);
        g_gfx->UnlockIndexBuffer(index_buffer_);
    }

    ModelSeams& hooks = model_seams();
    const uint32_t step_ms = draw_time_ - last_draw_;
    // The particle stream belongs to the main pass, so the inner pass does not step it again. It
    // is created at the first draw that finds the hook set.
    if ((kind_ == 1 || kind_ == 3) && inner == 0) {
        if (!stream_ && hooks.make_fast_effect)
            stream_ = hooks.make_fast_effect(kind_ == 1 ? kFastBlackHoleSpew1 : kFastBlackHoleSpew2, nullptr, kvVector(),
                                             kvVector());
        if (stream_) {
            if (hooks.effect_view_proj) hooks.effect_view_proj(stream_);
            // Steps are counted in quarter seconds: 25 ms advances the stream by 0.1.
            if (hooks.effect_step) hooks.effect_step(stream_, float(step_ms) / 250.0f);
            if (hooks.effect_render) hooks.effect_render(stream_);
        }
    }

    const bool additive = kind_ != 2;
    g_gfx->PushState(GfxState_ZEnable, additive ? 0 : 1);
    g_gfx->PushState(GfxState_ZWriteEnable, additive ? 0 : 1);
    g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
    g_gfx->PushState(GfxState_SrcBlend, kBlendSrcAlpha);
    g_gfx->PushState(GfxState_DestBlend, additive ? kBlendOne : kBlendInvSrcAlpha);
    g_gfx->PushState(GfxState_Lighting, 0);
    g_gfx->PushState(GfxState_SpecularEnable, 0);
    g_gfx->FlushStates();
    // These go to the device after the stack has been flushed and differ from it on purpose of the
    // kind: the depth test is on for all kinds, and kind 1 alone leaves depth unwritten.
    set_device_state(kZEnable, 1);
    set_device_state(kAlphaTestEnable, 0);
    set_device_state(kAlphaBlendEnable, 1);
    set_device_state(kSrcBlend, kBlendSrcAlpha);
    set_device_state(kDestBlend, additive ? kBlendOne : kBlendInvSrcAlpha);
    set_device_state(kZWriteEnable, kind_ == 1 ? 0 : 1);
    // Colour comes from the texture and alpha from the vertices, which is how the ring alphas fade
    // the image.
    g_gfx->SetTextureStageState(0, kColourOp, kOpSelectArg1);
    g_gfx->SetTextureStageState(0, kColourArg1, kArgTexture);
    g_gfx->SetTextureStageState(0, kAlphaOp, kOpSelectArg2);
    g_gfx->SetTextureStageState(0, kAlphaArg2, kArgDiffuse);
    g_gfx->SetTextureStageState(1, kColourOp, kOpDisable);
    g_gfx->SetTextureStageState(1, kAlphaOp, kOpDisable);
    const int texture = kind_ == 1 && inner == 0 ? texture_b_ : texture_a_;
    if (texture >= 0) g_gfx->SetTexture(texture, 0);
    for (int s = 0; s < 2; ++s) {
        // Wrapping is needed because the scrolling coordinates soon pass 1: at 10 seconds v starts
        // at 2.5.
        g_gfx->SetSamplerState(s, kAddressU, kWrap);
        g_gfx->SetSamplerState(s, kAddressV, kWrap);
    }
    // The device transform follows the stacks' tops (MultMWM leaves it alone).
    kvMatrix top;
    g_gfx->SetMWM(g_gfx->GetMWM(top));

    // Both faces: one draw per cull order instead of switching culling off.
    g_gfx->PushState(GfxState_CullMode, kCullCW);
    g_gfx->FlushStates();
    g_gfx->DrawIndexedFVF(vertex_buffer_, 0, kVertices, index_buffer_, 0, kDrawnTriangles, kTriangleList);
    // Changes the entry pushed above rather than pushing another, so a single pop restores it.
    g_gfx->SetState(GfxState_CullMode, kCullCCW);
    g_gfx->FlushStates();
    g_gfx->DrawIndexedFVF(vertex_buffer_, 0, kVertices, index_buffer_, 0, kDrawnTriangles, kTriangleList);
    g_gfx->PopState(GfxState_CullMode);
    for (GfxState s : {GfxState_SpecularEnable, GfxState_Lighting, GfxState_DestBlend, GfxState_SrcBlend,
                       GfxState_AlphaBlendEnable, GfxState_ZWriteEnable, GfxState_ZEnable})
        g_gfx->PopState(s);

    // Runs after the pops, so the inner pass starts from balanced state stacks; testing inner
    // stops the recursion after one level.
    if (kind_ == 1 && inner == 0 && g_gfx->current_viewport != 0) Draw(1);
    // Updated after the nested pass, so both passes measure from the same earlier draw.
    if (inner == 0) last_draw_ = draw_time_;
    if (facing) {
        g_gfx->PopMWM();
        g_gfx->PopWVM();
    }
}
