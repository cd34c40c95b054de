/*
 * Carries a particle burst from construction to its queued deletion. Update advances the age and
 * the emission timer and queues the effect with kvEffectsManager once its last particles are due
 * to be gone. Render picks a transform, hands age, seed and counts to the manager's shared
 * particle program and draws quads from the shared pool, so no particle is stored or moved here.
 * Effects form a tree in which a parent owns its children and deletes them with itself.
 */
#include "scene/effects/fast_effects.h"

#include <algorithm>

#include "scene/effects/effect_states.h"
#include "scene/effects/effects_manager.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/shader_program.h"
#include "engine/model/model.h"
#include "engine/model/model_tag.h"
#include "world/random.h"

using namespace effects;

bool effects_device_ready() { return g_gfx && g_gfx->Is3D(); }

int effects_load_texture(const char* name, int format, unsigned flags) {
    return effects_device_ready() ? g_gfx->LoadTexture(name, format, flags, 0, 0) : -1;
}

void effects_free_texture(int& texture) {
    if (texture >= 0 && g_gfx) g_gfx->FreeTexture(texture);
    texture = -1;
}

kvFastEffects::kvFastEffects() {
    // The first fast effect of the run brings the shared resources up.
    kvEffectsManager& m = kvEffectsManager::Instance();
    // The flag is set even if Init stopped early, so later effects do not retry. Without a device
    // it stays false and the next effect tries again.
    if (!m.fast_effects_ready && effects_device_ready()) {
        m.ReleaseDeviceObjects();
        m.Init();
        m.fast_effects_ready = true;
    }
}

kvFastEffects::~kvFastEffects() {
    if (parent) parent->RemoveChild(this);
    if (model) model->DetachFastEffect(this);
    // The tag may already point to another effect, which must keep its link.
    if (ownerTag && ownerTag->effect == this) ownerTag->effect = nullptr;
    std::list<kvFastEffects*> doomed;
    doomed.swap(children);
    for (kvFastEffects* c : doomed) {
        // Clearing parent keeps the child's destructor from calling back into RemoveChild on this
        // half-destroyed object.
        c->parent = nullptr;
        delete c;
    }
}

void kvFastEffects::AddChild(kvFastEffects* child) {
    if (!child) return;
    children.push_back(child);
    child->parent = this;
}

void kvFastEffects::RemoveChild(kvFastEffects* child) { children.remove(child); }

void kvFastEffects::CaptureWorldView() {
    if (!g_gfx) return;
    kvMatrix mwm, wvm;
    g_gfx->GetMWM(mwm);
    g_gfx->GetWVM(wvm);
    // View and model are folded into one matrix, so Render can replay it later under an identity
    // model matrix.
    worldView = wvm.Multiply(mwm);
    transformCaptured = captured = true;
    captureViewport = g_gfx->current_viewport;
}

kvFastParticles::kvFastParticles(int requested) {
    // Limited to the 10000 quads of the shared pool.
    particleCount = std::min(std::max(requested, 0), 10000);
    seed = game::rand();
}

kvFastParticles::~kvFastParticles() { effects_free_texture(texture); }

void kvFastParticles::Update(float dt) {
    if (hidden) return;
    age += dt;
    // Without a timer, a burst that does not regenerate ends after twice the lifespan: 20 seconds
    // for the default 10.
    if (!regenerate && emitTimer == -1.0f && age > 2.0f * maxLifespan)
        kvEffectsManager::Instance().QueueFastEffectDelete(this);
    if (regenerate || emitTimer != 0.0f) {
        stopTime = -1.0f;
    } else if (age > stopTime + maxLifespan) {
        // The emission timer ran out: the effect ends once the last particles
        // born before it have lived their span.
        kvEffectsManager::Instance().QueueFastEffectDelete(this);
    }
    if (emitTimer == -1.0f) return;
    emitTimer -= dt;
    if (emitTimer <= 0.0f) {
        // Records only the first moment of stopping, as this branch runs again on later updates. A
        // timer of 3 with lifespan 10 stops at about age 3 and is queued after 13.
        if (stopTime == -1.0f) stopTime = age;
        emitTimer = 0.0f;
        regenerate = false;
    }
}

void kvFastParticles::SelectTechnique(ShaderProgram* program) { program->SetTechnique("Default"); }

void kvFastParticles::Render() {
    kvEffectsManager& m = kvEffectsManager::Instance();
    m.effectsDrawnThisFrame += 1;
    if (skipFrame) {
        skipFrame = false;
        return;
    }
    if (hidden || !g_gfx) return;
    kvMatrix w, mwm, wvm;
    g_gfx->GetMWM(mwm);
    g_gfx->GetWVM(wvm);
    if (useCapturedTransform) {
        if (g_gfx->current_viewport != captureViewport) return;
        g_gfx->PushMWM();
        g_gfx->PushWVM();
        g_gfx->IdentityMWM();
        g_gfx->SetWVM(worldView);
        // Children are drawn only on this path, even when no new capture came; the effect's own
        // particles need a fresh one each time.
        for (kvFastEffects* c : children) c->Render();
        g_gfx->PopWVM();
        g_gfx->PopMWM();
        if (!captured) return;
        captured = false;
        w = worldView;
    } else if (attachedToModel && model) {
        w = wvm.Multiply(model->GetWorldMatrix());
    } else if (attachedToModel) {
        // With no model, worldView serves as the world matrix.
        w = wvm.Multiply(worldView);
    } else {
        w = wvm.Multiply(mwm);
    }
    ShaderProgram* program = m.particleProgram;
    if (!program || !program->Effect()) return;
    // Modes 0 and 2 add light to the scene; the others blend by alpha.
    StateScope states = blend_scope(kBlendSrcAlpha, blendMode == 0 || blendMode == 2 ? kBlendOne : kBlendInvSrcAlpha,
                                    true);
    set_device_state(kAlphaTestEnable, 0);
    effect_interface* e = program->Effect();
    kvMatrix pm;
    g_gfx->GetPM(pm);
    e->SetInt("seed", seed);
    e->SetFloat("time", age);
    e->SetFloat("numparticles", float(particleCount));
    e->SetBool("regen", regenerate);
    e->SetBool("eternal", eternal);
    // Our program takes the lifespan as a float.
    e->SetFloat("maxlifespan", maxLifespan);
    const float scale[4] = {scaleFactor.x, scaleFactor.y, scaleFactor.z, 1.0f};
    e->SetVector("scalefactor", scale);
    e->SetMatrix("proj_matrix", effect_transposed(pm));
    e->SetMatrix("world_view_matrix", effect_transposed(w));
    g_gfx->SetTexture(texture, 0);
    SelectTechnique(program);
    program->Begin(0);
    m.DrawParticleQuads(0, particleCount, false);
    program->End();
}
