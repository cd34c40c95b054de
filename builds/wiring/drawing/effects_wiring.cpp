#include "builds/wiring/drawing/effects_wiring.h"

#include <cstring>

#include "ai/on_foot/on_foot_seams.h"
#include "display/seams.h"
#include "scene/effects/complex_explosion.h"
#include "scene/effects/contrails.h"
#include "scene/effects/effect_ini_files.h"
#include "scene/effects/effects_manager.h"
#include "scene/effects/particle_bursts.h"
#include "engine/gfx/gfx.h"
#include "scene/scene_seams.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/model/model.h"
#include "engine/model/model_tag.h"
#include "engine/model/mesh.h"
#include "engine/model/seams.h"
#include "scene/terrain/space/space_seams.h"
#include "motion/flight/flight_seams.h"
#include "motion/seams.h"
#include "shell/config/customized_config.h"
#include "motion/transit/transit_seams.h"
#include "world/combat/combat_seams.h"
#include "world/combat/jetpack_flame.h"
#include "world/dynamic.h"

namespace {

kvEffectsManager& fx() { return kvEffectsManager::Instance(); }

template <class T>
T* attached(kvModel* m) {
    for (kvFastEffects* e : m->GetAttachedEffects())
        if (auto* t = dynamic_cast<T*>(e)) return t;
    return nullptr;
}

// A fast effect that follows a model: attached to it and run by the manager.
template <class T>
T* start_on_model(T* effect, kvModel* m) {
    if (m) m->AttachFastEffect(effect);
    fx().AddFastEffect(effect);
    return effect;
}

// The model's or tag's own clean-up: the owner drops its link itself (it
// may be walking its list of effects), so the effect must not touch it.
void remove_and_delete(kvFastEffects* e) {
    if (!e) return;
    fx().RemoveFastEffect(e);
    e->model = nullptr;
    e->ownerTag = nullptr;
    delete e;
}

kvVector as_vector(const vec3d& v) { return kvVector(float(v.x), float(v.y), float(v.z)); }

bool explosion_effect(dynamic* d, const char* file, bool surface) {
    if (!d || !d->model || !g_gfx || !g_gfx->Is3D()) return false;
    if (attached<kvFastComplexExplosion>(d->model)) return false;
    start_on_model(new kvFastComplexExplosion(surface, d->model, file), d->model);
    return true;
}

void shield_hit(dynamic* d, const vec3d& point, const vec3d& direction, float strength) {
    if (!d || !d->model || !g_gfx || !g_gfx->Is3D()) return;
    kvFastShield* shield = attached<kvFastShield>(d->model);
    if (!shield) shield = start_on_model(new kvFastShield(d->model), d->model);
    shield->AddHit(as_vector(point), as_vector(direction), strength);
}

void armour_impact(dynamic* d, const vec3d& point, const vec3d& direction) {
    if (!d || !d->model || !g_gfx || !g_gfx->Is3D()) return;
    start_on_model(new kvFastImpact(d->model, as_vector(point), as_vector(direction), false), d->model);
    start_on_model(new kvFastArmorImpactFX(d->model, as_vector(point)), d->model);
}

// Tag trails shift their points with the view origin.
void contrail_attach(const model_node* node, int tag, bool smoke, bool flag) {
    if (!node || !g_gfx || !g_gfx->Is3D()) return;
    kvModel* m = reinterpret_cast<kvModel*>(const_cast<model_node*>(node));
    ModelNodeTag* t = m->GetTag(tag);
    if (!t) return;
    remove_and_delete(t->effect);
    t->effect = nullptr;
    double* o[3] = {&camera_position.x, &camera_position.y, &camera_position.z};
    kvFastMotionContrails* trail =
        smoke ? static_cast<kvFastMotionContrails*>(new kvFastSmokeContrail(3, m, o[0], o[1], o[2], false, flag))
              : new kvFastLaserContrail(m->GetMeshName(), o[0], o[1], o[2]);
    trail->model = m;
    trail->ownerTag = t;
    t->effect = trail;
    fx().AddFastEffect(trail);
}

void contrail_finish(const model_node* node, int tag) {
    if (!node) return;
    kvModel* m = reinterpret_cast<kvModel*>(const_cast<model_node*>(node));
    ModelNodeTag* t = m->GetTag(tag);
    if (!t || !t->effect) return;
    if (auto* trail = dynamic_cast<kvFastMotionContrails*>(t->effect)) {
        trail->stopping = true;
        trail->model = nullptr;
        trail->ownerTag = nullptr;
    }
    t->effect = nullptr;
}

kvFastEffects* make_fast_effect(int kind, kvModel* node, const kvVector& point, const kvVector& direction) {
    if (!g_gfx || !g_gfx->Is3D()) return nullptr;
    kvFastEffects* e = nullptr;
    switch (kind) {
        case kFastSparkBurst: e = new kvFastImpact(node, point, direction, true); break;
        case kFastEntropyParticles: e = new kvFastTransporterFX(node); break;
        case kFastDebrisSmoke: e = new kvFastSmokeContrail(2, node, nullptr, nullptr, nullptr, false, false); break;
        case kFastCockpitSmoke: e = new kvFastSmokeContrail(5, node, nullptr, nullptr, nullptr, false, false); break;
        case kFastBlackHoleSpew1: e = new kvFastBlackHoleSpew1(); break;
        case kFastBlackHoleSpew2: e = new kvFastBlackHoleSpew2(0); break;
        default: return nullptr;
    }
    if (kind == kFastDebrisSmoke || kind == kFastCockpitSmoke || kind == kFastEntropyParticles) e->model = node;
    fx().AddFastEffect(e);
    return e;
}

void finish_fast_effect(kvFastEffects* e) {
    if (!e) return;
    if (auto* trail = dynamic_cast<kvFastMotionContrails*>(e)) {
        trail->stopping = true;
        trail->model = nullptr;
        trail->ownerTag = nullptr;
    } else {
        fx().QueueFastEffectDelete(e);
    }
}

// An object's engine trail: a smoke trail the model holds and captures as it
// draws (kind 4 on a planet's surface, hugging the ground for some craft).
// The trail step runs only where frames are drawn.
void trail_attach(kvModel* m, int kind, bool ground) {
    if (!m || m->GetTrail()) return;
    auto* trail = new kvFastSmokeContrail(kind, m, nullptr, nullptr, nullptr, ground, false);
    trail->model = m;
    m->SetTrail(trail);
    fx().AddFastEffect(trail);
}

void trail_detach(kvModel* m) {
    if (!m) return;
    kvFastEffects* trail = m->GetTrail();
    m->SetTrail(nullptr);
    remove_and_delete(trail);
}

int effect_texture(int which) {
    kvEffectsManager& m = fx();
    switch (which) {
        case 0: return m.hjFlareTexture;
        case 1: return m.lightningPngTexture;
        case 2: return m.decayTexture;
        case 3: return m.lightFxTexture;
        case 4: return m.lightFx2Texture;
        default: return -1;
    }
}

}  // namespace

void effects_step_begin() {
    // The tunnel shows only while a jumping craft renews it during the step.
    if (g_gfx && g_gfx->Is3D()) fx().StopHyperspace();
}

void effects_graphics_start() {
    LoadSpecialFxIni();
    LoadContrailsIni();
    fx().SetHyperspaceFx(g_config.GetBool("HyperspaceFX"));
}

void effects_device_objects_make() {
    if (!g_gfx || !g_gfx->Is3D() || fx().DeviceObjectsMade()) return;
    fx().Init();
    fx().RestoreAnomalies();
}

void effects_device_objects_release() {
    fx().ReleaseDeviceObjects();
    fx().ReleaseAnomalies();
}

void install_effects() {
    DisplaySeams& display = display_seams();
    // The frame's screen effects run under the view matrix after the 3D
    // scene. The tunnel takes the projection viewport 0 had at the frame's
    // start: the 3D pass leaves the device with the near and far planes of
    // its last depth range, which may lie beyond the tunnel's few units.
    display.hyperspace_tunnel_draw = [] {
        if (!g_gfx) return;
        // The 3D world pass holds the tunnel between world steps.
        fx().SetAutoClearHyperspace(false);
        fx().SaveFrameProjection(g2d_projection);
        fx().DrawScreenEffects();
    };
    display.sun_flare_draw = [](const kvMatrix& view) { fx().DrawSunFlare(view); };
    space_seams().star_streaks_draw = [](const kvVector& velocity, const kvVector* points, int count) {
        fx().DrawStarStreaks(velocity, points, count);
    };
    // A jumping craft in transit shows the tunnel round its model.
    seam_jump_tunnel_view = [](kvModel* m) {
        if (m && g_gfx && g_gfx->Is3D()) fx().StartHyperspace(m->GetWorldMatrix());
    };

    SceneSeams& scene = scene_seams();
    scene.effects_init = [] {
        fx().Init();
        fx().RestoreAnomalies();
    };
    scene.effects_release = effects_device_objects_release;
    scene.override_shader_set = [] { return fx().ReflectionPass() != nullptr; };
    scene.override_shader = [] { return fx().ReflectionPass(); };

    ModelSeams& model = model_seams();
    model.remove_fast_effect = remove_and_delete;
    model.effect_view_proj = [](kvFastEffects* e) { e->CaptureWorldView(); };
    model.effect_render = [](kvFastEffects* e) { e->Render(); };
    model.effect_step = [](kvFastEffects* e, float step) { e->Update(step); };
    model.queue_effect = [](kvFastEffects* e) { e->CaptureWorldView(); };
    model.make_fast_effect = make_fast_effect;
    model.finish_fast_effect = finish_fast_effect;
    model.create_jump_gate_effect = [](kvModel* m) {
        if (g_gfx && g_gfx->Is3D()) start_on_model(new kvFastJumpGateFX(m), m);
    };
    model.effect_texture = effect_texture;
    model.override_pass_set = [] { return fx().ReflectionPass() != nullptr; };
    model.special_pass_begin = [](int kind, kvMesh* mesh, float t) {
        if (mesh) fx().BeginShipPass(kind, mesh->box_min, mesh->box_max, t);
    };
    model.special_pass_end = [](int) { fx().EndShipPass(); };
    model.jump_direction = [](bool reverse) { fx().SetJumpDirection(reverse); };

    seam_explosion_effect = explosion_effect;
    seam_explosion_flash = [](float ms) { fx().StartExplosionFlash(ms); };
    seam_hit_flash = [](int32_t ms) { fx().StartHitFlash(float(ms)); };
    seam_shield_hit = shield_hit;
    seam_armour_impact = armour_impact;
    seam_contrail_attach = contrail_attach;
    seam_contrail_finish = contrail_finish;
    seam_model_trail = [](kvModel* m) { return m ? m->GetTrail() : nullptr; };
    seam_trail_attach = trail_attach;
    seam_trail_detach = trail_detach;
    seam_trail_show = [](kvFastEffects* trail, bool shown) {
        if (!trail) return;
        if (shown) trail->Show();
        else trail->Hide();
    };
    seam_jetpack_flame_start = jetpack_flame_start;
    seam_jetpack_flame_stop = jetpack_flame_stop;
    // Entropy-active and lightning nodes come back after the scene for their bolts.
    model.add_to_scene = [](kvModel* node, const kvMatrix& model_view) { fx().QueueModelDraw(node, model_view); };
    // Transit: the full-screen blur of the planet transits, the player's shield
    // flaring along the descent and the smoke trail at the cockpit.
    seam_tunnel_effect = [](int frame) { fx().transitBlurFrame = frame; };
    seam_shield_flare = [](dynamic* d, const vec3d& direction, bool create) {
        if (!d || !d->model || !g_gfx || !g_gfx->Is3D()) return;
        kvFastShield* shield = attached<kvFastShield>(d->model);
        if (!shield && create) shield = start_on_model(new kvFastShield(d->model), d->model);
        if (shield) shield->AddHit(as_vector(direction), as_vector(direction), 1.0f);
    };
    seam_cockpit_contrail = [](dynamic* d, bool on) {
        if (!d || !d->model) return;
        if (on) d->model->StartCockpitContrail();
        else d->model->StopCockpitContrail();
    };
    // A blast fragment's smoke follows its model, which captures it as it draws.
    seam_fragment_contrail = [](projectile* f) {
        if (!f || !f->model || !g_gfx || !g_gfx->Is3D()) return;
        auto* trail = new kvFastSmokeContrail(2, f->model, nullptr, nullptr, nullptr, false, false);
        trail->model = f->model;
        start_on_model(trail, f->model);
    };
    seam_smoke_grenade_cloud = [](dynamic*) {
        if (g_gfx && g_gfx->Is3D()) fx().AddFastEffect(new kvFastSmokeGrenade());
    };
}
