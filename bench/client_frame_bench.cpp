// The client's frame during the demo battle, on the hardware device: the
// programs' own wiring runs a local game on the demo tree in Earth's region
// (the station's fighters against the raiders) through the session loop,
// 50 ms of game time a frame. The player's craft is held still 3 km off the
// station, facing the middle of the fighting craft, so that the frame draws
// the battle (a median of lit meshes a frame is required) and not the
// planet the career starts beside. Each frame is timed whole (world step, drawing,
// present) and `draw_all` step by step (the device finished at each step's
// end, so that a step's time holds its own drawing). Before each frame a
// raw GL 3.3 frame draws the frame before's passes with minimal programs
// (bench/raw_world_pass.h, bench/raw_frame_passes.h), so that both alternate
// under the same load: the scene target of our size cleared, the sky as one
// quad over the mode, the world pass's planets and lit meshes, the cockpit's
// five display targets cleared and its meshes drawn, and the high-dynamic-
// range end pass with our targets and sample counts, composed into the frame
// (its blurs left out, as ours leaves them, when nothing stood above white).
// Reported as medians: the frame and `draw_all` against the raw frame, each
// pass against its raw counterpart (`<step>_vs_raw`), and each step's share
// of `draw_all`. What only ours draws (the cockpit's pages, the effects, the
// status panel and overlays) is in the frame's ratio, not in a pass's.
// The world pass is checked for like work: in the last warm-up frame the
// world target is cleared after the sky and read back after the world pass,
// the raw side draws that frame's work and is read back, and both must light
// the same pixels before anything counts.
// The second benchmark flies the same career from Terra's landing zone, on
// the planet's surface, in short stretches alternating with stretches of the
// battle, each measured from the view out of the craft (the battle's launch
// camera waited out, as a player meets the battle in the cockpit), and
// reports its frame against the battle's (`vs_battle_frame`, the median of
// each adjacent pair's ratio), with its steps' shares of `draw_all`,
// and can compare its picture with an older build's; the third flies it again
// and times each pass of the surface frame.
// Run headless: SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DISABLE=true.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <strings.h>
#include <string>
#include <utility>
#include <vector>

#include "bench/paired_frames.h"
#include "bench/raw_frame_passes.h"
#include "bench/raw_world_pass.h"
#include "bench/same_picture.h"
#include "bench/shipped_programs.h"
#include "display/cockpit/cockpit_model.h"
#include "display/world/draw_all.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/model/mesh.h"
#include "engine/model/seams.h"
#include "scene/scene_seams.h"
#include "scene/shader_manager.h"
#include "scene/view_state.h"
#include "scene/sun_light.h"
#include "scene/terrain/space/planet_draw.h"
#include "scene/terrain/space/planet_sphere.h"
#include "scene/terrain/render/shader_set.h"
#include "scene/terrain/render/surface_scene.h"
#include "scene/world_pass.h"
#include "shell/config/customized_config.h"
#include "engine/gfx/twod/bitmap.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "platform/clock.h"
#include "platform/image_decode.h"
#include "platform/window.h"
#include "player/player_state.h"
#include "shell/message_pump.h"
#include "shell/program_entry.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "tests/support/demo/demo_career.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/next_game.h"
#include "tests/support/scratch_dir.h"

namespace {

using steady = std::chrono::steady_clock;
using platform::gl;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kWarmUpFrames = 20;    // the restart and the first programs' compiles
constexpr int kLaunchViewFrames = 400;  // the most a launch camera is waited out
constexpr int kMeasuredFrames = 200;  // 10 s of the battle
// The surface against the battle: stretches of each in turn, battle first in
// even rounds and surface first in odd ones, so that a load rising or falling
// through the run weighs on both sides alike. Each stretch is a fresh flight
// from the same start, so its frames are the same game time in every round.
// An odd count of rounds gives the pairs' ratios a middle one.
constexpr int kStretchFrames = 40, kStretchRounds = 5;
constexpr const char* kStepNames[kDrawSteps] = {"view",    "sky",     "objects", "world_pass", "effects",
                                                "cockpit", "hdr_end", "panel",   "overlays"};
constexpr const char* kSurfacePassNames[kSurfacePasses] = {
    "update", "reflection", "ground_targets", "sky", "water", "distant_mesh", "ground", "clouds", "objects", "rest"};

double ms_since(steady::time_point t0) { return std::chrono::duration<double, std::milli>(steady::now() - t0).count(); }

// What one frame's world pass and cockpit drew.
struct WorldWork {
    std::vector<raw_gl::QueuedPlanet> planets;
    std::vector<raw_gl::QueuedMesh> meshes, cockpit_meshes;
    bool bloom = true;  // the HDR pass blurred (something stood above white)
    bool empty() const { return planets.empty() && meshes.empty(); }
};

// The raw frame's passes, timed as our steps of the same names.
enum RawStep { raw_view, raw_sky, raw_world_pass, raw_cockpit, raw_hdr, kRawSteps };
constexpr draw_step kRawStepOf[kRawSteps] = {draw_step::view, draw_step::sky, draw_step::world_pass, draw_step::cockpit,
                                             draw_step::hdr};

// The GL state the raw frame changes, put back for the game's device, which
// keeps its own record of what it bound (it sets the clear colour at each
// clear).
struct SavedGlState {
    SavedGlState() {
        gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
        gl.GetIntegerv(GL_VIEWPORT, viewport);
        gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
        gl.GetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertex_array);
        gl.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer);
        gl.GetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        for (int i = 0; i < 3; ++i) {
            gl.ActiveTexture(GLenum(GL_TEXTURE0 + i));
            gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &textures[i]);
        }
        gl.GetIntegerv(GL_DEPTH_WRITEMASK, &depth_mask);
        for (int i = 0; i < 3; ++i) gl.GetIntegerv(kCaps[i], &enabled[i]);
    }
    ~SavedGlState() {
        gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
        gl.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        gl.UseProgram(GLuint(program));
        gl.BindVertexArray(GLuint(vertex_array));
        gl.BindBuffer(GL_ARRAY_BUFFER, GLuint(array_buffer));
        for (int i = 0; i < 3; ++i) {
            gl.ActiveTexture(GLenum(GL_TEXTURE0 + i));
            gl.BindTexture(GL_TEXTURE_2D, GLuint(textures[i]));
        }
        gl.ActiveTexture(GLenum(unit));
        gl.DepthMask(depth_mask ? GL_TRUE : GL_FALSE);
        for (int i = 0; i < 3; ++i) enabled[i] ? gl.Enable(kCaps[i]) : gl.Disable(kCaps[i]);
    }
    static constexpr GLenum kCaps[3] = {GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE};
    GLint framebuffer = 0, viewport[4] = {}, program = 0, vertex_array = 0, array_buffer = 0, unit = 0, textures[3] = {};
    GLint depth_mask = GL_TRUE, enabled[3] = {};
};

// What the hooks gather while the session loop runs.
struct Figures {
    int measured_frames = kMeasuredFrames;  // a flight's, after its warm-up
    int frame = 0;
    // The warm-up ends kWarmUpFrames after the flight's start or, when
    // `warm_up_in_own_view`, after its first frame seen from the craft
    // itself: a flight launched from a carrier opens on the launch camera
    // outside it for about 110 frames, which draws no cockpit.
    bool warm_up_in_own_view = false;
    int first_measured_frame = kWarmUpFrames;
    WorldWork work, last_frame_work;
    bool in_world_pass = false;  // lit meshes queued now are the world pass's
    bool in_cockpit = false;     // or the cockpit's
    steady::time_point frame_start{}, step_start{};
    bool frame_open = false;
    std::array<double, kDrawSteps> steps{};
    std::vector<double> frame_ms, draw_ms, raw_ms, meshes;
    int bloomed_frames = 0;  // measured frames whose HDR pass blurred something above white
    std::array<std::vector<double>, kDrawSteps> step_ms;
    std::array<std::vector<double>, kRawSteps> raw_step_ms;
    // The surface frame's passes, when timed (the device finished at each pass's end).
    bool time_surface_passes = false;
    steady::time_point pass_start{};
    std::array<double, kSurfacePasses> passes{};
    std::array<std::vector<double>, kSurfacePasses> pass_ms;
    raw_gl::RawWorldPass* raw = nullptr;  // none on the surface: our frame alone
    raw_gl::RawFramePasses* raw_passes = nullptr;
    bool hold_view_on_battle = false;
    std::optional<vec3d> view_spot;  // where the player's craft is held
    std::vector<uint8_t> ours_world_px, raw_px;  // the picture check's frame
    bool keep_surface_picture = false;
    std::vector<uint8_t> surface_px;  // the surface's world pass in the first measured frame
    platform::ManualClock* clock = nullptr;
    void (*frame_begin)() = nullptr;
    void (*frame_upkeep)(int) = nullptr;
    void (*key_commands)() = nullptr;
    void (*draw_all)() = nullptr;
    void (*queue_lit_mesh)(kvMesh*, const kvMatrix&, const kvMatrix&, int, bool) = nullptr;
    void (*planet_draw)(object_head*, int, bool) = nullptr;
    // A new flight starts at its first frame; what was measured is kept.
    void begin_flight() {
        frame = 0;
        first_measured_frame = warm_up_in_own_view ? INT_MAX : kWarmUpFrames;
        frame_open = false;
        work = last_frame_work = WorldWork{};
        view_spot.reset();
    }
};
Figures* figures = nullptr;

bool measuring() { return figures->frame >= figures->first_measured_frame; }
bool checking_picture() { return figures->raw && figures->frame == kWarmUpFrames - 1; }

constexpr int16_t kFighterCategory = 22, kStationCategory = 26;
constexpr double kViewFromStation = 3000;

// The player's craft held still off the station, across the fight's line,
// facing the middle of the fighters and raiders still flying (the station
// when none is).
void hold_view_on_battle(Figures& f) {
    if (!player_craft || !player_craft->region) return;
    const dynamic* station = nullptr;
    vec3d sum{};
    int fighters = 0;
    for (dynamic* d = player_craft->region->objects; d; d = d->next_dynamic()) {
        if (d == player_craft || d->status != kStatusActive || !d->class_record || !d->model) continue;
        if (d->class_record->category == kStationCategory) station = d;
        if (d->class_record->category == kFighterCategory) sum = vec3d_add(sum, d->position), ++fighters;
    }
    if (!station) return;
    const vec3d middle = fighters ? vec3d_scale(sum, 1.0 / fighters) : station->position;
    if (!f.view_spot) {
        // Off the station at right angles to the line from it to the fight.
        const vec3d line = vec3d_sub(middle, station->position);
        const vec3d up = std::fabs(line.z) > std::fabs(line.x) + std::fabs(line.y) ? vec3d(1, 0, 0) : vec3d(0, 0, 1);
        vec3d side;
        vec3d_normalize(&side, vec3d(line.y * up.z - line.z * up.y, line.z * up.x - line.x * up.z,
                                     line.x * up.y - line.y * up.x));
        f.view_spot = vec3d_add(station->position, vec3d_scale(side, kViewFromStation));
    }
    place_look_at(player_craft, *f.view_spot, middle);
    player_craft->velocity = {};
}

std::vector<uint8_t> read_frame() { return static_cast<GfxD3D*>(g_gfx)->ReadPixels(0, 0, kWidth, kHeight); }

kvMatrix without_translation(kvMatrix m) {
    m.ClearTranslation();
    return m;
}

// A planet our pass has just drawn, as the raw side draws it: the same
// matrices, light and textures as the planet programs were given. The
// clouds' drift follows the clock, so it is read as near the drawing as can be.
std::optional<raw_gl::QueuedPlanet> planet_as_drawn(object_head* body, int lod, bool textured) {
    const region_entry* e = planet_entry_of(body);
    lod = lod < 0 ? 0 : lod >= kPlanetLods ? kPlanetLods - 1 : lod;
    if (!e || !planet_meshes[lod] || !g_gfx->HasPixelShaders()) return std::nullopt;
    auto* d3d = static_cast<GfxD3D*>(g_gfx);
    kvShaderManager& shaders = kvShaderManager::Instance();
    raw_gl::QueuedPlanet p;
    p.mesh = planet_meshes[lod];
    kvMatrix world, view, proj;
    planet_world_matrix(world, body, *e);
    g_gfx->GetWVM(view);
    g_gfx->GetPM(proj);
    p.wv = view.Multiply(world);
    p.wvp = proj.Multiply(p.wv);
    p.normal = without_translation(p.wv);
    kvVector l = kvVector(kvSunLight::Instance()).MulMatrix(without_translation(view));
    l.Normalize();
    const kvSunLight& sun = kvSunLight::Instance();
    const float light[4] = {l.x, l.y, l.z, 1}, colour[4] = {sun.colour[0], sun.colour[1], sun.colour[2], 1};
    const bool sky = scene_seams().skybox_exists && scene_seams().skybox_exists();
    const float ambient[4] = {sky ? 0.5f : sun.ambient[0], sky ? 0.5f : sun.ambient[1], sky ? 0.5f : sun.ambient[2], 1};
    for (int i = 0; i < 4; ++i) {
        p.light[i] = light[i];
        p.colour[i] = colour[i];
        p.ambient[i] = ambient[i];
        p.rim[i] = i < 3 ? float(planet_light_rgb[i]) / 255.0f : 1.0f;
    }
    p.depth01 = d3d->DepthZeroToOne();
    // Textured: the cache slot the entry owns; else the flat grey one.
    const bitmap* surface = textured ? nullptr : planet_flat_bitmap;
    for (int i = 0; i < kPlanetTextureSlots && textured; ++i)
        if (planet_texture_owners[i] == e && planet_texture_bitmaps[i]) surface = planet_texture_bitmaps[i];
    if (surface) p.surface_texture = d3d->GlTexture(surface->texture_id);
    const char* name = planet_texture_name(*e, 0);
    p.clouds = name && strcasecmp(name, "EARTH") == 0 && g_config.GetBool("ExtPlanetCloudMap");
    if (p.clouds) {
        const float a = float(platform::now_ms()) / 200000.0f * 2.0f * 3.14159265f;
        kvMatrix turn;
        turn.m[0] = std::cos(a), turn.m[2] = -std::sin(a), turn.m[8] = std::sin(a), turn.m[10] = std::cos(a);
        const kvMatrix cloud_wv = view.Multiply(turn.Multiply(world));
        p.cloud_wvp = proj.Multiply(cloud_wv);
        p.cloud_normal = without_translation(cloud_wv);
        p.cloud_texture = d3d->GlTexture(shaders.cloud_map);
    }
    // The ring, drawn last, leaves its texture (from the 2D layer's cache) on unit 0.
    p.ring = e->inner_percent != e->outer_percent;
    if (p.ring) {
        GLint unit = 0, texture = 0;
        gl.GetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        gl.ActiveTexture(GLenum(unit));
        p.ring_texture = unsigned(texture);
    }
    return p;
}

// The frame before's passes, raw, each timed to the device's finish.
void draw_raw_frame(Figures& f) {
    const SavedGlState saved;
    raw_gl::RawFramePasses& passes = *f.raw_passes;
    const WorldWork& work = f.last_frame_work;
    std::array<double, kRawSteps> ms{};
    gl.Finish();
    auto t = steady::now();
    auto step_done = [&](RawStep step) {
        ms[step] = ms_since(t);
        t = steady::now();
    };
    passes.begin(unsigned(saved.framebuffer));
    step_done(raw_view);
    passes.draw_sky();
    step_done(raw_sky);
    f.raw->draw(work.planets, work.meshes);
    step_done(raw_world_pass);
    passes.draw_cockpit(*f.raw, work.cockpit_meshes);
    step_done(raw_cockpit);
    passes.draw_hdr(work.bloom);
    step_done(raw_hdr);
    double total = 0;
    for (int i = 0; i < kRawSteps; ++i) {
        f.raw_step_ms[size_t(i)].push_back(ms[size_t(i)]);
        total += ms[size_t(i)];
    }
    f.raw_ms.push_back(total);
}

void install_hooks() {
    Figures& f = *figures;
    f.frame_begin = shell_seams.frame_begin;
    f.frame_upkeep = shell_seams.frame_upkeep;
    f.key_commands = shell_seams.key_commands;
    f.draw_all = shell_seams.draw_all;
    f.queue_lit_mesh = model_seams().queue_lit_mesh;
    f.planet_draw = scene_seams().planet_draw;
    // A frame runs from one frame_begin to the next; the raw frame goes
    // between them, outside both.
    shell_seams.frame_begin = [] {
        Figures& f = *figures;
        if (f.frame_open && measuring()) f.frame_ms.push_back(ms_since(f.frame_start));
        if (f.raw && measuring() && !f.last_frame_work.empty()) draw_raw_frame(f);
        if (f.hold_view_on_battle) hold_view_on_battle(f);
        if (f.first_measured_frame == INT_MAX && views().view_slot != kViewExternal)
            f.first_measured_frame = f.frame + kWarmUpFrames;
        f.frame_open = true;
        f.frame_start = steady::now();
        if (f.frame_begin) f.frame_begin();
    };
    shell_seams.draw_all = [] {
        Figures& f = *figures;
        gl.Finish();
        f.work = WorldWork{};
        f.steps.fill(0);
        f.passes.fill(0);
        const auto t0 = steady::now();
        f.step_start = t0;
        if (f.draw_all) f.draw_all();
        gl.Finish();
        if (checking_picture()) {
            f.raw->clear();
            f.raw->draw(f.work.planets, f.work.meshes);
            f.raw_px = read_frame();
        }
        if (!measuring()) return;
        f.draw_ms.push_back(ms_since(t0));
        f.meshes.push_back(double(f.work.meshes.size()));
        f.work.bloom = kvShaderManager::Instance().bloom_drawn;
        f.bloomed_frames += f.work.bloom ? 1 : 0;
        for (int i = 0; i < kDrawSteps; ++i) f.step_ms[size_t(i)].push_back(f.steps[size_t(i)]);
        if (f.time_surface_passes)
            for (int i = 0; i < kSurfacePasses; ++i) f.pass_ms[size_t(i)].push_back(f.passes[size_t(i)]);
        f.last_frame_work = f.work;
    };
    draw_all_step_probe = [](draw_step step) {
        Figures& f = *figures;
        if (checking_picture() && step == draw_step::sky) g_gfx->Clear(1);
        f.in_world_pass = step == draw_step::objects;
        f.in_cockpit = step == draw_step::effects;
        if (step == draw_step::world_pass) {
            // The render queue draws its meshes at the pass's end, under the
            // projection of the objects' depth range.
            kvMatrix projection;
            g_gfx->GetPM(projection);
            for (raw_gl::QueuedMesh& q : f.work.meshes) q.projection = projection;
            if (checking_picture()) f.ours_world_px = read_frame();
            if (f.keep_surface_picture && f.frame == f.first_measured_frame) f.surface_px = read_frame();
        }
        gl.Finish();
        const auto now = steady::now();
        f.steps[size_t(step)] += std::chrono::duration<double, std::milli>(now - f.step_start).count();
        f.step_start = now;
        f.pass_start = now;
    };
    if (f.time_surface_passes)
        surface_pass_probe = [](surface_pass pass) {
            Figures& f = *figures;
            gl.Finish();
            const auto now = steady::now();
            f.passes[size_t(pass)] += std::chrono::duration<double, std::milli>(now - f.pass_start).count();
            f.pass_start = now;
        };
    model_seams().queue_lit_mesh = [](kvMesh* mesh, const kvMatrix& view, const kvMatrix& model, int pass, bool defer) {
        Figures& f = *figures;
        const bool drawable = !mesh->vertices.empty() && !mesh->indices.empty();
        if (f.in_world_pass && drawable) f.work.meshes.push_back({mesh, view, model, {}});
        // The cockpit's queue is drawn under the projection it was queued in.
        if (f.in_cockpit && drawable) {
            kvMatrix projection;
            g_gfx->GetPM(projection);
            f.work.cockpit_meshes.push_back({mesh, view, model, projection});
        }
        if (f.queue_lit_mesh) f.queue_lit_mesh(mesh, view, model, pass, defer);
    };
    scene_seams().planet_draw = [](object_head* body, int lod, bool textured) {
        Figures& f = *figures;
        f.planet_draw(body, lod, textured);
        if (auto planet = planet_as_drawn(body, lod, textured)) f.work.planets.push_back(*planet);
    };
    shell_seams.frame_upkeep = [](int frame_ms) {
        figures->clock->advance(50);
        if (figures->frame_upkeep) figures->frame_upkeep(frame_ms);
    };
    shell_seams.key_commands = [] {
        Figures& f = *figures;
        if (f.key_commands) f.key_commands();
        // A launch camera that never ends leaves the flight unmeasured (reported as ended early).
        const bool launch_view_stuck = f.first_measured_frame == INT_MAX && f.frame > kLaunchViewFrames;
        if (int64_t(++f.frame) >= int64_t(f.first_measured_frame) + f.measured_frames || launch_view_stuck ||
            screen_id != kScreenInFlight)
            session_result = 1;
    };
}

void remove_hooks() {
    draw_all_step_probe = nullptr;
    surface_pass_probe = nullptr;
    model_seams().queue_lit_mesh = figures->queue_lit_mesh;
    scene_seams().planet_draw = figures->planet_draw;
}

// Each step's share of `draw_all` by medians.
void report_shares(benchmark::State& state, const Figures& f, double draw_ms) {
    state.counters["bloomed_share"] = f.draw_ms.empty() ? 0 : double(f.bloomed_frames) / double(f.draw_ms.size());
    for (int i = 0; i < kDrawSteps; ++i) {
        const double step = bench::median_ms(f.step_ms[size_t(i)]);
        state.counters[std::string("share_") + kStepNames[i]] = draw_ms > 0 ? step / draw_ms : 0;
    }
}

// The demo career flown once through the session loop with the hooks in: in
// the battle (with the raw frame beside ours when `with_raw`), or from Terra's
// landing zone. False, with the benchmark failed, when it could not fly or
// ended before its frames were measured.
enum class Flight { battle, surface };

bool fly_the_demo(benchmark::State& state, Figures& f, Flight flight, bool with_raw = false) {
    if (!bench::shipped_programs_found(state, {"DLight.fx", "hdr.fx", "pte4_TerrainBlend.fx", "pte4_fadeTerrain_2_0.vsh",
                                               "sky.fx", "water.fx"}))
        return false;
    const size_t measured_before = f.frame_ms.size();
    f.begin_flight();
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_server_setup(dir.path(), 0);
    // The program takes its directory as it starts; a repetition's earlier tree is gone.
    game_directory_reset_for_tests();
    program_configure("-w");
    std::string reason;
    if (!platform::window_create("client frame", kWidth, kHeight, false, true, &reason)) {
        state.SkipWithError(("no window: " + reason).c_str());
        return false;
    }
    platform::window_client_size(&client_width, &client_height);
    message_pump_reset();
    window_ready = true;
    platform::ManualClock clock(1000);
    f.clock = &clock;
    // The terrain's own clock (the flat cloud layer's drift, the caustics)
    // runs on the game's, so that the surface's picture depends on the game
    // time alone and not on how long the machine took to reach it.
    uint32_t (*const terrain_clock)() = pte4_milliseconds;
    pte4_milliseconds = [] { return platform::now_ms(); };
    f.hold_view_on_battle = flight == Flight::battle;
    figures = &f;
    {
        test_support::installed_wiring wiring;
        init();
        if (!g_player_state || !dynamic_cast<GfxD3D*>(g_gfx)) {
            state.SkipWithError("no player or no hardware device");
        } else {
            test_support::set_demo_carrier_career(*g_player_state);
            if (flight == Flight::surface) {
                std::strcpy(g_player_state->StartRegion, test_support::kDemoPlanetRegion);
                std::strcpy(g_player_state->PrimaryLaunchZone, "Landing");
            }
            screen_id = kScreenInFlight;
            {
                std::optional<raw_gl::RawWorldPass> raw;
                std::optional<raw_gl::RawFramePasses> passes;
                if (with_raw) {
                    raw.emplace();
                    passes.emplace(g_gfx->width, g_gfx->height, kCockpitDisplaySize);
                    if (!raw->ready() || !passes->ready())
                        state.SkipWithError("a raw program did not link or a target is incomplete");
                    f.raw = &*raw;
                    f.raw_passes = &*passes;
                }
                install_hooks();
                if (!state.error_occurred()) session_loop();
                remove_hooks();
                f.raw = nullptr;
                f.raw_passes = nullptr;
            }
            shell_seams.world_reset();
        }
        game_shutdown();
        window_cleanup();
    }
    platform::window_destroy();
    pte4_milliseconds = terrain_clock;
    // A repetition plays its game again in this process.
    test_support::forget_the_ended_game();
    figures = nullptr;
    if (state.error_occurred()) return false;
    if (f.frame_ms.size() - measured_before + 1 < size_t(f.measured_frames)) {
        state.SkipWithError("the flight ended early");
        return false;
    }
    return true;
}

void BM_ClientFrameInTheDemoBattleAgainstRawGL(benchmark::State& state) {
    Figures f;
    for (auto _ : state)
        if (!fly_the_demo(state, f, Flight::battle, true)) return;
    if (f.raw_ms.empty()) return state.SkipWithError("no raw frame measured");
    // Both pictures of the check, to look at when they differ.
    if (const char* shots = std::getenv("GAME_TEST_SHOTS")) {
        platform::image_write_png(std::string(shots) + "/world_pass_ours.png", kWidth, kHeight, f.ours_world_px.data());
        platform::image_write_png(std::string(shots) + "/world_pass_raw.png", kWidth, kHeight, f.raw_px.data());
    }
    if (!bench::require_same_picture(state, f.ours_world_px, f.raw_px)) return;
    if (bench::median_ms(f.meshes) < 1) return state.SkipWithError("no lit craft in the battle's view");

    const double frame = bench::median_ms(f.frame_ms), draw = bench::median_ms(f.draw_ms);
    const double raw = bench::median_ms(f.raw_ms);
    state.counters["frame_ms"] = frame;
    state.counters["draw_all_ms"] = draw;
    state.counters["raw_ms"] = raw;
    state.counters["frame_vs_raw"] = raw > 0 ? frame / raw : 0;
    state.counters["draw_all_vs_raw"] = raw > 0 ? draw / raw : 0;
    report_shares(state, f, draw);
    for (int i = 0; i < kRawSteps; ++i) {
        const double ours = bench::median_ms(f.step_ms[size_t(kRawStepOf[i])]);
        const double theirs = bench::median_ms(f.raw_step_ms[size_t(i)]);
        state.counters[std::string(kStepNames[size_t(kRawStepOf[i])]) + "_vs_raw"] = theirs > 0 ? ours / theirs : 0;
    }
    state.SetLabel(std::to_string(f.frame_ms.size()) + " frames, " +
                   std::to_string(int(bench::median_ms(f.meshes))) + " lit meshes a frame");
}
BENCHMARK(BM_ClientFrameInTheDemoBattleAgainstRawGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The surface's world pass against the same frame of an older build: a
// saving in its drawing must leave the picture as it was. The picture is
// written to GAME_BENCH_SURFACE_PICTURE (PNG) and compared with
// GAME_BENCH_SURFACE_REFERENCE, a picture written so before: the same game
// time from the same start, so only the drawing differs. Counted: pixels
// with a channel more than kLitAbove apart, and the largest channel step.
// Only the process's first surface flight is compared: a repetition flies
// on under the clouds and clocks the first one left.
void compare_surface_picture(benchmark::State& state, const std::vector<uint8_t>& px) {
    static bool compared = false;
    if (std::exchange(compared, true)) return;
    if (const char* out = std::getenv("GAME_BENCH_SURFACE_PICTURE"))
        platform::image_write_png(out, kWidth, kHeight, px.data());
    const char* reference = std::getenv("GAME_BENCH_SURFACE_REFERENCE");
    if (!reference) return;
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(reference, "rb")) {
        for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(uint8_t(c));
        std::fclose(file);
    }
    platform::RgbaImage before;
    if (!platform::image_decode(bytes.data(), bytes.size(), before) || before.width != kWidth ||
        before.height != kHeight)
        return state.SkipWithError("no reference picture of the surface's size");
    int differ = 0, largest = 0;
    for (size_t i = 0; i + 3 < px.size() && i + 3 < before.pixels.size(); i += 4) {
        int d = 0;
        for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(px[i + k]) - int(before.pixels[i + k])));
        differ += d > bench::kLitAbove;
        largest = std::max(largest, d);
    }
    state.counters["surface_differs_px"] = differ;
    state.counters["surface_largest_step"] = largest;
}

std::vector<double> frames_from(const std::vector<double>& ms, size_t first) {
    return {ms.begin() + std::ptrdiff_t(first), ms.end()};
}

// The surface against the battle, stretch by stretch: each round flies a
// stretch of each, and its ratio is the surface stretch's median frame over
// the battle stretch's beside it. The battle's stretches draw no raw frame,
// as the surface's do not.
void BM_ClientFrameOnThePlanetSurface(benchmark::State& state) {
    Figures battle, surface;
    battle.measured_frames = surface.measured_frames = kStretchFrames;
    // The surface flight starts in the cockpit; the battle's once its launch camera is over.
    battle.warm_up_in_own_view = surface.warm_up_in_own_view = true;
    surface.keep_surface_picture = true;
    std::vector<double> ratios;
    for (auto _ : state)
        for (int round = 0; round < kStretchRounds; ++round) {
            const size_t battle_first = battle.frame_ms.size(), surface_first = surface.frame_ms.size();
            const Flight order[2] = {round % 2 ? Flight::surface : Flight::battle,
                                     round % 2 ? Flight::battle : Flight::surface};
            for (Flight flight : order) {
                if (!fly_the_demo(state, flight == Flight::battle ? battle : surface, flight)) return;
                if (flight == Flight::surface) compare_surface_picture(state, surface.surface_px);
            }
            const double b = bench::median_ms(frames_from(battle.frame_ms, battle_first));
            const double s = bench::median_ms(frames_from(surface.frame_ms, surface_first));
            if (b > 0) ratios.push_back(s / b);
        }
    if (bench::median_ms(battle.meshes) < 1) return state.SkipWithError("no lit craft in the battle's view");
    if (ratios.empty()) return state.SkipWithError("no frame measured");
    const double frame = bench::median_ms(surface.frame_ms), draw = bench::median_ms(surface.draw_ms);
    state.counters["frame_ms"] = frame;
    state.counters["draw_all_ms"] = draw;
    state.counters["battle_frame_ms"] = bench::median_ms(battle.frame_ms);
    state.counters["vs_battle_frame"] = bench::median_ms(ratios);
    state.counters["vs_battle_lowest"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["vs_battle_highest"] = *std::max_element(ratios.begin(), ratios.end());
    report_shares(state, surface, draw);
    state.SetLabel(std::to_string(ratios.size()) + " pairs of " + std::to_string(kStretchFrames) + " frames");
}
BENCHMARK(BM_ClientFrameOnThePlanetSurface)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The same flight with each pass of the surface frame timed to the device's
// finish (which costs the frame the overlap of one pass's drawing with the
// next one's setting up, so the frame itself is timed above): each pass's
// median and its share of the median `draw_all`.
void BM_SurfaceFrameByPass(benchmark::State& state) {
    Figures f;
    f.time_surface_passes = true;
    for (auto _ : state)
        if (!fly_the_demo(state, f, Flight::surface)) return;
    const double draw = bench::median_ms(f.draw_ms);
    state.counters["draw_all_ms"] = draw;
    report_shares(state, f, draw);
    for (int i = 0; i < kSurfacePasses; ++i) {
        const double pass = bench::median_ms(f.pass_ms[size_t(i)]);
        state.counters[std::string(kSurfacePassNames[i]) + "_ms"] = pass;
        state.counters[std::string(kSurfacePassNames[i]) + "_share"] = draw > 0 ? pass / draw : 0;
    }
}
BENCHMARK(BM_SurfaceFrameByPass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
