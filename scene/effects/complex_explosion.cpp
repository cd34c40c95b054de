/*
 * Builds an explosion from a model's box and a named definition, then animates and draws it. The
 * constructor fixes all random choices: flare times and places, and the trails' directions. Each
 * drawn frame needs CaptureWorldView, then Update, then Render: the capture sets the centre,
 * Update moves the trails around it, and Render draws and clears the captured flag. Without a new
 * capture the clock runs on, but nothing moves or is drawn.
 */
#include "scene/effects/complex_explosion.h"

#include <algorithm>
#include <strings.h>

#include "scene/effects/contrails.h"
#include "scene/effects/effect_states.h"
#include "scene/effects/effects_manager.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/shader_program.h"
#include "engine/model/model.h"
#include "world/random.h"

using namespace effects;

namespace {
constexpr int kFormatDxt2 = 0x32545844;  // "DXT2"
float unit_rand() { return float(game::rand()) / 32767.0f; }
}  // namespace

// Grows with the box diagonal and levels off: a diagonal of 1000 gives 10.8, and from 50000 on the
// size stays 500.8. The 0.8 keeps tiny objects visible.
float kvFastComplexExplosion::SizeFor(const kvVector& extent) {
    return std::min(extent.Length() * 0.01f, 500.0f) + 0.8f;
}

// Rises to 1 in the first 0.2 s, holds until 2 s and reaches 0 at 4 s; at 0.1 s it is 0.5, at 3 s
// again 0.5.
float kvFastComplexExplosion::TrailAlpha(float t) {
    return t < 0.2f ? 5.0f * t : std::clamp(2.0f - 0.5f * t, 0.0f, 1.0f);
}

kvFastComplexExplosion::kvFastComplexExplosion(bool surface, kvModel* m, const char* definition) {
    kvVector lo(-1.0f, -1.0f, -1.0f), hi(1.0f, 1.0f, 1.0f);
    if (m) m->GetBounds(lo, hi);
    const kvVector c = hi.Sub(lo);
    size = SizeFor(c);
    const SpecialFxDefinition* def = nullptr;
    if (definition)
        for (const SpecialFxDefinition& d : specialfx_definitions())
            if (strcasecmp(d.name.c_str(), definition) == 0) {
                def = &d;
                break;
            }
    if (def && !def->components.empty()) {
        int flares = 0;
        for (const SpecialFxComponent& k : def->components)
            if (k.kind == 1) flares += k.count;
        // Three times the average number of flares per component: one component of 4 flares and
        // one shock wave give 3 * 4 / 2 = 6. It stretches the first start times here and the
        // explosion's lifetime in Render.
        delayScale = 3.0f * float(flares) / float(def->components.size());
        float end = 0.0f;
        for (const SpecialFxComponent& k : def->components) {
            // The definitions are shared by the whole program, so the instances and the texture go
            // into this explosion's own copy.
            SpecialFxComponent copy = k;
            copy.instances.clear();
            copy.texture = effects_load_texture(k.name.c_str(), k.kind == 1 ? kFormatDxt2 : 0, k.kind == 1 ? 1024 : 0);
            // The first start and the step are drawn once per component, so its flares follow each
            // other evenly; only the durations vary from flare to flare.
            const float first = delayScale * std::min(1.0f, unit_rand() * 0.15f);
            const float step = unit_rand() * 0.2f + 0.15f;
            for (int i = 0; i < k.count; ++i) {
                SpecialFxInstance in;
                in.start = float(i) * step + first;
                in.duration = unit_rand() * 0.3f + 0.7f;
                if (k.kind == 1) {
                    // Named variables fix the drawing order as x, y, z. As constructor arguments,
                    // the calls could be evaluated in another order and change the random
                    // sequence.
                    const float rx = float(game::rand()), ry = float(game::rand()), rz = float(game::rand());
                    in.position = kvVector(lo.x + rx * c.x / 32767.0f, lo.y + ry * c.y / 32767.0f,
                                           lo.z + rz * c.z / 32767.0f);
                } else {
                    // A placeholder: shock waves are timed from the end of the last flare, which
                    // is known only after all components are built.
                    in.start = -1.0f;
                }
                end = std::max(end, in.start + in.duration);
                copy.instances.push_back(in);
            }
            components.push_back(std::move(copy));
        }
        length = end;
        // Shock waves start 0.4 s before the latest end, so with end at 5.0 they start at 4.6.
        for (SpecialFxComponent& k : components)
            if (k.kind == 2)
                for (SpecialFxInstance& in : k.instances) in.start = end - 0.4f;
    }
    onSurface = surface;
    trailCount = 6;
    gravity = surface ? 20.0f * size : 0.0f;
    for (int i = 0; i < trailCount; ++i) {
        trails[i] = new kvFastSmokeContrail(surface ? 4 : 2, nullptr, nullptr, nullptr, nullptr, surface, false);
        trails[i]->ownerTag = nullptr;
        trails[i]->size = size;
        kvVector d(unit_rand() - 0.5f, unit_rand() - 0.5f, unit_rand() - 0.5f);
        if (surface) {
            // Lifts the direction so that trails on a surface fly upwards: for random numbers from
            // 0 to 1, z ends up between 0.9 and 1.9 after the doubling, x and y between -1 and 1.
            d.z = (d.z + 1.4f) * 0.5f;
            d = d.Scale(2.0f);
        }
        d = d.Scale(10.0f);
        d = d.Scale(unit_rand() * 0.5f + 0.7f);
        trailOffsets.push_back(d.Scale(size));
        // Halved only after the offset was stored. A surface trail thus starts as far out as
        // others but flies at 5 times its offset per second instead of 10.
        if (surface) d = d.Scale(0.5f);
        trailVelocities.push_back(d.Scale(size * 10.0f));
    }
    smokeTexture = effects_load_texture("smoke_black.dds", kFormatDxt2, 1024);
    time = 0.0f;
    captured = finished = false;
    seed = game::rand();
}

kvFastComplexExplosion::~kvFastComplexExplosion() {
    for (kvFastSmokeContrail*& t : trails) {
        delete t;
        t = nullptr;
    }
    // Each component copy loaded its own texture in the constructor, so each one is handed back
    // here.
    for (SpecialFxComponent& k : components) effects_free_texture(k.texture);
    effects_free_texture(smokeTexture);
}

void kvFastComplexExplosion::CaptureWorldView() {
    if (!g_gfx) return;
    g_gfx->GetMWM(worldView);
    // The centre stays where the first capture since the last draw put it.
    if (!captured) centre = worldView.GetTranslation();
    transformCaptured = captured = true;
    captureViewport = g_gfx->current_viewport;
}

void kvFastComplexExplosion::Update(float dt) {
    time += dt;
    if (!captured) return;
    for (int i = 0; i < trailCount; ++i) {
        kvFastSmokeContrail* t = trails[i];
        if (!t) continue;
        // The velocity changes before the offset, so gravity acts within the same step. It stays 0
        // away from surfaces, where the trails fly straight.
        trailVelocities[size_t(i)].z -= gravity * dt;
        trailOffsets[size_t(i)] += trailVelocities[size_t(i)].Scale(dt);
        // The trails were given no coordinates to follow, so their transform is filled in by hand,
        // with a translation and no rotation.
        t->captured = true;
        t->worldView.Identity();
        t->worldView.SetTranslation(centre.Add(trailOffsets[size_t(i)]));
        t->Update(dt);
    }
}

void kvFastComplexExplosion::Render() {
    if (!g_gfx || g_gfx->current_viewport != 0) return;
    // A skipped frame returns before captured is cleared, so the centre also stays put until the
    // next real draw.
    if (skipFrame) {
        skipFrame = false;
        return;
    }
    if (!captured || finished || hidden) return;
    captured = false;
    kvEffectsManager& m = kvEffectsManager::Instance();
    const float a = TrailAlpha(time);
    for (kvFastSmokeContrail* t : trails) {
        if (!t) continue;
        t->alpha = a;
        t->useCapturedTransform = true;
        if (a > 0.0f) t->Render();
    }
    ShaderProgram* program = m.particleProgram;
    if (program && program->Effect()) {
        effect_interface* e = program->Effect();
        StateScope states = blend_scope(kBlendOne, kBlendOne, true);
        set_device_state(kAlphaTestEnable, 0);
        kvMatrix pm, view;
        g_gfx->GetPM(pm);
        g_gfx->GetWVM(view);
        e->SetMatrix("proj_matrix", effect_transposed(pm));
        e->SetMatrix("view_matrix", effect_transposed(view));
        e->SetMatrix("world_view_matrix", effect_transposed(view));
        e->SetInt("seed", 0);
        auto place = [&](const kvVector& at) {
            const float p[4] = {at.x, at.y, at.z, 1.0f};
            e->SetVectorArray("MotionPos", p, 1);
        };
        // The cloud is fully opaque until 2.5 s and then fades, reaching 0 at 7.5 s.
        const float cloud = std::min(1.5f - 0.2f * time, 1.0f);
        if (onSurface && cloud >= 0.0f) {
            // Replaces the additive blending of the outer scope, which could only brighten and
            // never show dark smoke. It is undone at the end of this block.
            StateScope blend{{GfxState_SrcBlend, kBlendSrcAlpha}, {GfxState_DestBlend, kBlendInvSrcAlpha}};
            place(centre);
            program->SetTechnique("SmokeExplosion");
            e->SetFloat("size", size);
            e->SetFloat("alpha", cloud);
            e->SetFloat("time", time);
            g_gfx->SetTexture(smokeTexture, 0);
            program->Begin(0);
            m.DrawParticleQuads(0, 20, false);
            program->End();
        }
        // Shock waves are drawn before the flares.
        for (int kind : {2, 1})
            for (const SpecialFxComponent& k : components) {
                if (k.kind != kind) continue;
                g_gfx->SetTexture(k.texture, 0);
                for (const SpecialFxInstance& in : k.instances) {
                    const float local = time - in.start;
                    if (local < 0.0f || in.duration <= 0.0f) continue;
                    // The share of the instance's life that has passed: start 2.0, duration 0.8
                    // and time 2.4 give 0.5. Instances not yet begun or already over are skipped.
                    const float f = local / in.duration;
                    if (f > 1.0f) continue;
                    StateScope blend{{GfxState_SrcBlend, kBlendSrcAlpha}, {GfxState_DestBlend, kBlendOne}};
                    if (kind == 2) {
                        const float g = 1.2f * f;
                        program->SetTechnique("Shockwave");
                        e->SetFloat("contrailSize", 15.0f * f * size);
                        // Full strength until f is about 0.59, then a quick fade to 0.06 at the
                        // end, while the ring widens in step with f.
                        e->SetFloat("alpha", std::clamp(1.5f - g * g, 0.0f, 1.0f));
                    } else {
                        program->SetTechnique("AnimFlare");
                        e->SetFloat("contrailSize", 3.0f * size);
                        e->SetFloat("alpha", 1.0f);
                        e->SetFloat("time", f);
                    }
                    place(centre.Add(in.position));
                    program->Begin(0);
                    m.DrawParticleQuads(0, 1, false);
                    program->End();
                }
            }
        e->SetFloat("alpha", 1.0f);
    }
    // The lifetime is 5 s past delayScale, so a delayScale of 6 ends it after 11 s. Since the test
    // sits behind the early returns, an explosion that is not drawn does not finish.
    if (time > delayScale + 5.0f) finished = true;
}
