/*
 * Connects the particle manager, animated textures, lightning bolts and weather to the scene,
 * model, combat and device seams. Combat asks for a trail per blast fragment; a map from
 * projectile to particle system lets the trail be found and removed with its fragment. Image
 * sequences and videos are loaded on first use and cached by name, failures included.
 * particles_graphics_stop empties the manager and these caches, so a later graphics start begins
 * with none of them.
 */
#include "builds/wiring/drawing/particles_wiring.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "builds/hook_chain.h"
#include "display/seams.h"
#include "scene/effects/effect_states.h"
#include "scene/effects/effects_manager.h"
#include "scene/effects/particles/animated_textures.h"
#include "scene/effects/particles/emitted_kinds.h"
#include "scene/effects/particles/particle_manager.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/effect_interface.h"
#include "engine/gfx/kv_debug_log.h"
#include "engine/gfx/shader_program.h"
#include "scene/scene_seams.h"
#include "engine/gfx/seams.h"
#include "scene/visuals/weapon_visuals.h"
#include "scene/visuals/weather.h"
#include "engine/model/model.h"
#include "engine/model/seams.h"
#include "mission/actions/world_state.h"
#include "world/combat/combat_seams.h"
#include "world/dynamic.h"
#include "world/seams.h"

namespace {

kvParticleManager& particles() { return kvParticleManager::Instance(); }

// The trail of each blast fragment, removed with the fragment.
std::unordered_map<const projectile*, kvParticleSystem*>& fragment_trails() {
    // The keys are bare projectile addresses, so an entry has to go before its projectile's memory
    // is used again; otherwise a new shot would find an old trail.
    static std::unordered_map<const projectile*, kvParticleSystem*> trails;
    return trails;
}

// Does nothing without a 3D device. Kind 0 makes smoke and any other kind makes sparks.
void fragment_trail(projectile* f, int kind) {
    if (!f || !g_gfx || !g_gfx->Is3D()) return;
    kvParticleSystem* s = nullptr;
    if (kind == 0) s = new kvSmoke(1, kvVector(0, 0, 0), nullptr, kBlendAddAlpha, "particle_smoke1.tga", 2);
    else s = new kvSparks(1, kvVector(0, 0, 0), nullptr, kBlendAddAlpha, "particle_fire1.tga", 1);
    // The model's handle is preferred as the anchor, with the model itself as the second choice. A
    // fragment without a model leaves the system unattached.
    if (f->model && f->model->GetModelHandle()) s->anchor.AttachToNode(f->model->GetModelHandle());
    else if (f->model) s->anchor.AttachToModel(f->model);
    s->LoadParams("grenade", "trail");
    auto& trails = fragment_trails();
    // A fragment has one trail at a time. The old one is removed before its map entry is
    // overwritten, since that entry is the only reference kept here for removing it.
    if (auto old = trails.find(f); old != trails.end()) particles().Remove(old->second);
    trails[f] = particles().Add(s);
}

// A shot without a trail is simply passed over, so the caller need not know which shots have one.
void shot_particles_remove(projectile* shot) {
    auto& trails = fragment_trails();
    auto it = trails.find(shot);
    if (it == trails.end()) return;
    particles().Remove(it->second);
    trails.erase(it);
}

// The models' animated textures, one object per name for the rest of the run.
std::map<std::string, std::unique_ptr<kvImageSequence>>& sequences() {
    static std::map<std::string, std::unique_ptr<kvImageSequence>> map;
    return map;
}
struct video_entry {
    std::unique_ptr<kvAviTexture> video;
    // Stays -1 until a texture has been created, and for good if the video could not be opened.
    int texture = -1;
};
std::map<std::string, video_entry>& videos() {
    static std::map<std::string, video_entry> map;
    return map;
}

// A name that yields no frames keeps its object in the map, so later calls return -1 without
// loading it again. A negative frame number is taken as frame 0.
int image_sequence_frame(const char* name, int frame) {
    if (!name) return -1;
    auto& slot = sequences()[name];
    if (!slot) {
        slot = std::make_unique<kvImageSequence>();
        slot->Load(name, 30);
    }
    if (slot->FrameCount() <= 0) return -1;
    return slot->GetFrame(unsigned(frame < 0 ? 0 : frame), false);
}

int video_texture_frame(const char* name, int frame, int texture) {
    if (!name || !g_gfx) return -1;
    video_entry& e = videos()[name];
    // The entry is filled before Open is tried, so a failing file is tried and logged once, not on
    // each frame.
    if (!e.video) {
        e.video = std::make_unique<kvAviTexture>();
        if (e.video->Open(name) != 0) {
            g_kv_debug_log.Print("Error initializing AVI");
        } else {
            e.texture = g_gfx->CreateTexture(e.video->width, e.video->height, name, e.video->pixelFormat, 0);
        }
    }
    if (!e.video->isOpen || e.texture < 0) return -1;
    // A caller may pass its own texture to receive the frame; a negative handle selects the one
    // made for this video.
    if (texture < 0) texture = e.texture;
    // A negative frame copies nothing: the call then only returns the texture handle.
    if (frame >= 0) e.video->CopyFrame(texture, unsigned(frame), true);
    return texture;
}

// A model's lightning bolts: three "MotionPos" vectors each, expanded by the
// particle program's "Lightning" technique over the shared particle quads.
void draw_lightning_bolts(const float* motion_pos, int bolts, float width) {
    kvEffectsManager& fx = kvEffectsManager::Instance();
    ShaderProgram* program = fx.particleProgram;
    // Each bolt takes one quad of the shared buffer. If the bolts don't all fit, none is drawn.
    if (!g_gfx || !motion_pos || bolts <= 0 || !program || !program->Effect() || fx.particleCapacity < bolts) return;
    effects::StateScope states{{GfxState_CullMode, 1}, {GfxState_AlphaBlendEnable, 1}, {GfxState_ZWriteEnable, 0},
                               {GfxState_SrcBlend, 3}, {GfxState_DestBlend, 2}};
    effect_interface* e = program->Effect();
    program->SetTechnique("Lightning");
    // motion_pos must hold three vectors for each bolt, so 4 bolts read 12.
    e->SetVectorArray("MotionPos", motion_pos, bolts * 3);
    e->SetFloat("contrailSize", width);
    kvMatrix pm, mwm, wvm;
    g_gfx->GetPM(pm);
    g_gfx->GetMWM(mwm);
    g_gfx->GetWVM(wvm);
    const kvMatrix model_view = mwm.Multiply(wvm);
    e->SetMatrix("proj_matrix", effect_transposed(pm));
    e->SetMatrix("view_matrix", effect_transposed(model_view));
    e->SetMatrix("world_view_matrix", effect_transposed(model_view));
    g_gfx->SetTexture(fx.lightningPngTexture >= 0 ? fx.lightningPngTexture : fx.lightningTexture, 0);
    program->Begin(0);
    // One random angle is drawn per call and shared by its bolts. It is set after Begin, so
    // CommitChanges has to follow before the quads are drawn.
    e->SetFloat("laserAngle", rand_float(1.0f) * 3.14159265f);
    e->CommitChanges();
    fx.DrawParticleQuads(0, bolts, false);
    program->End();
}

// A mission's "set weather" is applied by the next weather step: the row it
// names becomes the wanted one.
void draw_surface_weather() {
    // -1 marks a pending request. It is cleared once the row is taken over, so the script's choice
    // is not forced again on later frames.
    if (script_weather_change == -1) {
        weather().row_wanted = script_weather;
        script_weather_change = 0;
    }
    draw_weather();
}

}  // namespace

void particles_graphics_start() {
    particles().Init();
    // An empty system added and removed makes the manager the current one.
    particles().Remove(particles().Add(new kvParticleSystem(0, kvVector(0, 0, 0), 0, nullptr, 0)));
}

void particles_graphics_stop() {
    // The trails map holds plain pointers to systems in the manager, so it is cleared along with
    // it; a later removal would otherwise pass on a pointer from before the shutdown.
    particles().Shutdown();
    fragment_trails().clear();
    sequences().clear();
    videos().clear();
    weather_reset();
}

void install_particles() {
    display_seams().particles_draw = [] { particles().Frame(); };
    g_gfx_d3d_seams.particles_release = [] { particles().ReleaseBuffers(); };

    SceneSeams& scene = scene_seams();
    scene.weapon_visuals = draw_weapon_visuals;
    scene.weather_draw = draw_surface_weather;
    scene.precipitation_show = precipitation_show;
    scene.weather_loops_stop = weather_loops_stop;
    weapon_visual_switches& switches = weapon_visual_switches_set();
    // An uninstalled seam counts as "not disabled". Both switches look at their seam on each call,
    // so it may be installed after this function has run.
    switches.shield_anims_disabled = [] { return seam_shield_anims_disabled && seam_shield_anims_disabled(); };
    switches.lasers_disabled = [] { return scene_seams().rendering_disabled && scene_seams().rendering_disabled(2); };

    ModelSeams& model = model_seams();
    model.remove_particle_system = [](kvParticleSystem* s) { particles().Remove(s); };
    model.image_sequence_frame = image_sequence_frame;
    model.video_texture_frame = video_texture_frame;
    model.draw_lightning_bolts = draw_lightning_bolts;

    seam_fragment_trail = fragment_trail;
    seam_shot_particles_remove = shot_particles_remove;
}
