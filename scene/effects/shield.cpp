// The shield bubble: a unit sphere scaled round the model's box, lit where the
// last hit struck for 3.5 s; a strong hit also asks for the screen distortion.
#include <algorithm>
#include <cstdlib>

#include "scene/effects/effect_states.h"
#include "scene/effects/effects_manager.h"
#include "scene/effects/particle_bursts.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/shader_program.h"
#include "engine/model/model.h"
#include "world/random.h"

using namespace effects;

namespace {
constexpr float kHitShown = 3.5f;
void set_vector(effect_interface* e, const char* name, const kvVector& v, float w) {
    const float f[4] = {v.x, v.y, v.z, w};
    e->SetVector(name, f);
}
}  // namespace

float shield_radius(const kvVector& half_extent) { return std::clamp(half_extent.Length() / 2.0f, 1.0f, 100.0f); }

kvFastShield::kvFastShield(kvModel* m) {
    model = m;
    if (m) {
        kvVector lo, hi;
        m->GetBounds(lo, hi);
        halfExtent = hi.Sub(lo).Scale(0.5f);
        boxCentre = hi.Add(lo).Scale(0.5f);
    }
    radius = shield_radius(halfExtent);
    redTexture = effects_load_texture("redshield.dds", 0, 0);
    blueTexture = effects_load_texture("blueshield.dds", 0, 0);
}

kvFastShield::~kvFastShield() {
    effects_free_texture(redTexture);
    effects_free_texture(blueTexture);
}

void kvFastShield::AddHit(const kvVector& direction, const kvVector& direction2, float strength) {
    hitDirection = direction;
    hitDirection.Normalize();
    hitDirection2 = direction2;
    hitDirection2.Normalize();
    hitStrength = strength;
    hitTime = 0.0f;
}

void kvFastShield::Update(float dt) {
    if (hitTime < 0.0f) return;
    hitTime += dt;
    if (hitTime >= kHitShown) hitTime = -1.0f;
}

void kvFastShield::Render() {
    if (!g_gfx || g_gfx->current_viewport != 0) return;
    if (skipFrame) {
        skipFrame = false;
        return;
    }
    if (hidden || !captured) return;
    captured = false;
    if (hitTime <= 0.0f) return;
    kvEffectsManager& m = kvEffectsManager::Instance();
    m.effectsDrawnThisFrame += 1;
    ShaderProgram* program = m.shieldProgram;
    if (!program || !program->Effect()) return;
    effect_interface* e = program->Effect();
    StateScope states = blend_scope(kBlendSrcAlpha, kBlendOne, true);
    kvMatrix pm;
    g_gfx->GetPM(pm);
    e->SetMatrix("view_proj_matrix", effect_transposed(pm.Multiply(worldView)));
    const float r = float(game::rand()) / 32767.0f;
    e->SetFloat("lightingLevel", 8.0f * r);
    set_device_state(kAlphaTestEnable, 1);
    set_device_state(kAlphaFunc, kCmpGreater);
    set_device_state(kAlphaRef, uint32_t(std::min(255.0f, 255.0f * r)));
    set_vector(e, "scale", halfExtent.Scale(1.3f), 1.3f);
    set_vector(e, "center", boxCentre, 1.0f);
    set_vector(e, "hit", hitDirection, 1.0f);
    const bool strong = hitStrength >= 0.25f;
    const float tint[4] = {strong ? 0.0f : 1.0f, 0.0f, strong ? 1.0f : 0.0f, 0.3f};
    e->SetVector("shieldTint", tint);
    // Stage 1 first: a shield texture that did not load unbinds every stage,
    // and the decay ramp of stage 0 must stay.
    g_gfx->SetTexture(strong ? blueTexture : redTexture, 1);
    g_gfx->SetTexture(m.decayTexture, 0);
    g_gfx->SetSamplerState(1, kAddressU, kClamp);
    g_gfx->SetSamplerState(1, kAddressV, kClamp);
    program->SetTechnique("Lightning");
    program->Begin(0);
    g_gfx->DrawIndexed(m.sphereVertexBuffer, 0, m.sphereVertexCount, m.sphereIndexBuffer, 0, m.sphereIndexCount - 2, 5, 0);
    program->End();
    set_device_state(kAlphaTestEnable, 0);
    if (!strong) return;
    program->SetTechnique("BlurFactor");
    e->SetFloat("percent", (kHitShown - hitTime) / 2.0f);
    StateScope additive{{GfxState_SrcBlend, kBlendOne}, {GfxState_DestBlend, kBlendOne}};
    if (g_gfx->BeginRenderToTexture(m.distortionMaskTarget, true)) {
        // The mask holds this frame's strong hits only: the first of them
        // clears it, the others add to it. Its depth is cleared too, as no
        // scene is drawn there and what an earlier frame left would hide the bubble.
        if (m.distortionRequests == 0) g_gfx->Clear(3);
        program->Begin(0);
        g_gfx->DrawIndexed(m.sphereVertexBuffer, 0, m.sphereVertexCount, m.sphereIndexBuffer, 0, m.sphereIndexCount - 2, 5,
                           0);
        program->End();
        m.distortionRequests += 1;
        g_gfx->EndRenderToTexture();
    }
}
