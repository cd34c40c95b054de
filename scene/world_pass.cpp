/*
 * Draws the 3D world of a region for one frame, with draw_world_3d in charge. It sets the sun
 * light, then either hands a planet surface to its own scene or draws space in layers: planets and
 * other region bodies, then craft and objects, then queued quads and weapon visuals.
 * compute_depth_ranges must run first in space, because the bodies and the nearer objects each get
 * their own near and far planes from it. Positions are taken relative to camera_position before
 * they reach the device. The light ids are created on first use and kept between frames, so lights
 * are switched on and off, not remade.
 */
#include "scene/world_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/gfx.h"
#include "engine/gfx/math/frame_matrix.h"
#include "scene/object_overlay.h"
#include "scene/scene_seams.h"
#include "scene/shader_manager.h"
#include "scene/sun_light.h"
#include "scene/visuals/weapon_visuals.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/model/model.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/vec_math.h"

placement view_placement;
vec3d sun_direction;
vec3d eye_position;
int planet_light_rgb[3] = {255, 255, 255};
// Bodies and objects have separate ranges, because one range from a nearby craft to a distant
// planet would leave too little depth precision.
float body_near = 0.0f, body_far = 0.0f;
int sun_light_id = -1;
int planet_light_ids[4] = {-1, -1, -1, -1};

namespace {

constexpr float kFloatMax = 3.4028235e38f;
constexpr int kLightPoint = 1, kLightDirectional = 3;
constexpr uint32_t kClassLaserA = 0x40000, kClassLaserB = 0x400;

uint32_t planet_light_colour = 0xffffffff;
// Counts the planets drawn in detail this frame; after four the rest get the plain form.
int lod_planet_count = 0;
GfxViewport body_viewport, object_viewport, link_viewport;

const GfxMaterial kLitBody = {{1, 1, 1, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 0}, 20.0f};
const GfxMaterial kMattBody = {{1, 1, 1, 1}, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0.0f};

// The hook is asked with 0 for planets, 1 for full dynamics and 2 for projectiles; without a hook
// nothing is disabled.
bool disabled(int which) { return scene_seams().rendering_disabled && scene_seams().rendering_disabled(which); }

bool active(const object_head* o) { return (o->flags & kDynHeadSet) != 0; }

// The region entry an object stands for, or null.
region_entry* entry_of(const region* r, const object_head* o) {
    // The index alone proves nothing, as another object's class index may fall in the same range,
    // so the entry must also point back to this object.
    const int i = o->class_index - r->first_entry;
    return i >= 0 && i < r->entry_count && r->entries[i].static_object == reinterpret_cast<const dynamic*>(o) ? &r->entries[i]
                                                                                                        : nullptr;
}

vec3d position_now(object_head* o) {
    if (o->flags & kDynFull) return static_cast<dynamic*>(o)->position_at(sim_clock);
    return o->position;
}

float visual_radius(const object_head* o, const region_entry* e) {
    // With an outer percent of 120 and a radius of 1000 this gives 1200; when both percents are
    // equal they are ignored.
    if (e->outer_percent != e->inner_percent) return o->radius * float(e->outer_percent) / 100.0f;
    return o->radius;
}

void fill_viewport(GfxViewport& v, float znear, float zfar) {
    v.x = 0, v.y = 0;
    v.width = g_gfx->width, v.height = g_gfx->height;
    v.ortho = 0;
    // The field of view is read back from slot 0, which apply_viewport overwrites, so it carries
    // over from one viewport to the next; 60 stands in when it is not positive.
    v.fov = g_gfx->viewports[0].fov > 0.0f ? g_gfx->viewports[0].fov : 60.0f;
    // A margin of 5 percent at both ends keeps surfaces right at the computed limits from being
    // clipped: 100 to 1000 becomes 95 to 1050.
    v.znear = znear * 0.95f;
    v.zfar = zfar * 1.05f;
}

void apply_viewport(GfxViewport& v) {
    g_gfx->SetViewport(0, v);
    g_gfx->SelectViewport(0);
}

double length_of(const vec3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void setup_sun(region* r) {
    if (sun_light_id < 0) sun_light_id = g_gfx->CreateLight();
    if (sun_light_id < 0) return;
    g_gfx->SetLightType(sun_light_id, kLightDirectional);
    // The light shines away from the sun, so its direction is sun_direction reversed; kvSunLight
    // gets it turned back at the end.
    kvVector dir(float(-sun_direction.x), float(-sun_direction.y), float(-sun_direction.z));
    // A zero vector has no direction, so a fixed one replaces it.
    if (dir.x == 0.0f && dir.y == 0.0f && dir.z == 0.0f) dir = kvVector(0, 0, 1);
    g_gfx->SetLightDirection(sun_light_id, dir);
    // The square root of the largest float is the greatest range whose square still fits in a
    // float.
    g_gfx->SetLightRange(sun_light_id, std::sqrt(kFloatMax));
    kvSunLight& sun = kvSunLight::Instance();
    if (r->surface) {
        // 720 lies in the full day span of surface_light_weights, so a missing hook or a negative
        // local time gives daylight.
        int t = 720;
        if (scene_seams().planet_local_time) {
            const int local = scene_seams().planet_local_time(camera_position.x, camera_position.y);
            if (local >= 0) t = local;
        }
        const SurfaceLightWeights w = surface_light_weights(t);
        // The weights are fractions of 65536. Full day gives a diffuse of 255 and an ambient of
        // 63; full night gives 0 and 63 - 31 = 32, so the ground is not quite black. Multiplying
        // by 0x010101 copies the byte into red, green and blue.
        const int32_t D = mul_div(255, w.day, 65536);
        const int32_t A = 63 - mul_div(31, w.night, 65536);
        const int32_t S = mul_div(255, w.specular, 65536);
        sun.ambient[0] = float(A) * 2.01f / 255.0f;
        sun.ambient[1] = float(A) * 1.98f / 255.0f;
        sun.ambient[2] = float(A) * 1.98f / 255.0f;
        g_gfx->SetLightAmbient(sun_light_id, 0xff000000u | uint32_t(A) * 0x010101u);
        g_gfx->SetLightDiffuse(sun_light_id, 0xff000000u | uint32_t(D) * 0x010101u);
        g_gfx->SetLightSpecular(sun_light_id, uint32_t(S) * 0x010101u);
    } else {
        g_gfx->SetLightSpecular(sun_light_id, 0x00ffffffu);
        g_gfx->SetLightAmbient(sun_light_id, 0xff7f7f7fu);
        g_gfx->SetLightDiffuse(sun_light_id, 0xffffffffu);
    }
    g_gfx->SetLightAttenuation(sun_light_id, 1, 0, 0);
    g_gfx->SetLightPosition(sun_light_id, kvVector(0, 0, 0));
    g_gfx->SetLightFalloff(sun_light_id, 0);
    g_gfx->EnableLight(sun_light_id, true);
    sun.SetDirection(kvVector(-dir.x, -dir.y, -dir.z));
}

// Planet lights are placed in view space with the eye at the origin, so the length of the position
// is the distance from the eye.
float light_distance(int id) {
    kvVector p;
    g_gfx->GetLightPosition(id, p);
    return p.Length();
}

// A planet light slot for a body at camera-space p: a free or disabled slot,
// else the farthest light when it is farther than the body.
int planet_light_slot(double distance) {
    for (int k = 0; k < 4; ++k) {
        if (planet_light_ids[k] < 0) {
            planet_light_ids[k] = g_gfx->CreateLight();
            return planet_light_ids[k] >= 0 ? k : -1;
        }
        bool on = false;
        g_gfx->IsLightEnabled(planet_light_ids[k], on);
        if (!on) return k;
    }
    // With lights at 5, 9, 7 and 6, a body at 8 takes over the one at 9, while a body at 10 gets
    // no light.
    int far = 0;
    for (int k = 1; k < 4; ++k)
        if (light_distance(planet_light_ids[k]) > light_distance(planet_light_ids[far])) far = k;
    return light_distance(planet_light_ids[far]) > distance ? far : -1;
}

void planet_light(region* r, object_head* body, const vec3d& p, float radius) {
    const double d = length_of(p);
    const int slot = planet_light_slot(d);
    if (slot < 0) return;
    const int id = planet_light_ids[slot];
    g_gfx->SetLightType(id, kLightPoint);
    g_gfx->SetLightRange(id, std::sqrt(kFloatMax));
    g_gfx->SetLightAmbient(id, 0);
    planet_light_colour = 0xff000000u | uint32_t(planet_light_rgb[0] & 0xff) << 16 | uint32_t(planet_light_rgb[1] & 0xff) << 8 |
                          uint32_t(planet_light_rgb[2] & 0xff);
    g_gfx->SetLightDiffuse(id, planet_light_colour);
    g_gfx->SetLightSpecular(id, 0);
    g_gfx->SetLightAttenuation(id, 1, 0, 0);
    // The device's view space has the side axis turned to the right.
    g_gfx->SetLightPosition(id, kvVector(float(-p.x), float(p.y), float(p.z)));
    g_gfx->EnableLight(id, r->surface == 0);
    vec3d towards_eye;
    vec3d_normalize(&towards_eye, vec3d_sub(eye_position, body->position));
    // The light is strongest when the eye looks at the sunlit side and drops to 0 from the dark
    // side, where the dot product is negative. It also fades with distance times radius: d = 1e9
    // and radius 6e6 leave 1 - 0.3 = 0.7 of it.
    const double lit = (1.0 - (d / 2e16) * radius) * vec3d_dot(towards_eye, sun_direction);
    g_gfx->SetLightFalloff(id, float(lit > 0.0 ? lit : 0.0));
}

// Finds the largest k up to 7 with d at or beyond radius * 2^k, so higher levels mean farther
// away. A radius of 1000 at 5000 gives 2, as 4000 is passed but 8000 is not. The caller stays
// under 80 radii, so 6 is the highest it gets.
int detail_level(double d, float radius) {
    for (int k = 7; k >= 1; --k)
        if (d >= std::ldexp(double(radius), k)) return k;
    return 0;
}

void draw_object(region* r, object_head* o, const placement& frame, int own_view) {
    const int8_t saved = drawing_status;
    // The overlay code works with the global status, so the object's own is put in for the call
    // and the old one restored.
    drawing_status = o->status;
    g2d_object_overlay(r, o, frame, true, own_view != 0, true);
    drawing_status = saved;
}

placement relative_frame(object_head* o, const vec3d& at) {
    placement frame = o->placement;
    // Subtracting the camera here keeps the numbers small near the eye; the view matrix therefore
    // carries no camera position.
    frame.origin = vec3d_sub(at, camera_position);
    return frame;
}

void load_view(const placement& view) {
    kvMatrix m;
    scene_view_matrix(m, view);
    g_gfx->SetWVM(m);
}

}  // namespace

void scene_view_matrix(kvMatrix& out, const placement& view) {
    // The rows of axes are side, up and forward; they become the columns of the matrix, with the
    // side negated for the device.
    const float* a = view.axes.m;
    // Row vectors: p * M gives (-side . p, up . p, forward . p) plus the origin.
    for (int r = 0; r < 3; ++r) {
        out.m[4 * r + 0] = -a[r];
        out.m[4 * r + 1] = a[3 + r];
        out.m[4 * r + 2] = a[6 + r];
        out.m[4 * r + 3] = 0.0f;
    }
    // This is the offset camera_space adds after its rotation, with x negated like the side axis.
    out.m[12] = float(-view.origin.x);
    out.m[13] = float(view.origin.y);
    out.m[14] = float(view.origin.z);
    out.m[15] = 1.0f;
}

// The x axis here is not negated as in scene_view_matrix, so callers that pass the result to the
// device must flip x themselves.
vec3d camera_space(const vec3d& world, const placement& view) {
    vec3d p;
    vec3d_rotate(&p, vec3d_sub(world, camera_position), view.axes);
    return vec3d_add(p, view.origin);
}

// Day and night weights add up to 65536. Light rises from 300 to 480 and falls from 1080 to 1260:
// at 390, halfway up, both are 32768. The ramps meet the flat parts without a jump.
SurfaceLightWeights surface_light_weights(int t) {
    constexpr int32_t kOne = 65536;
    if (t < 300 || t > 1260) return {0, kOne, 0};
    if (t < 480) {
        const int32_t up = mul_div(t - 300, kOne, 180);
        return {up, kOne - up, up};
    }
    if (t <= 1080) return {kOne, 0, kOne};
    const int32_t down = mul_div(t - 1080, kOne, 180);
    return {kOne - down, down, kOne - down};
}

int compute_depth_ranges(region* r, const placement& view) {
    body_near = object_near = kFloatMax;
    body_far = object_far = 0.0f;
    const bool player_counts = scene_seams().player_craft_in_range && scene_seams().player_craft_in_range();
    for (object_head* o = region_first_object(r); o; o = region_next_object(r)) {
        if (!active(o)) continue;
        if (region_entry* e = entry_of(r, o)) {
            // Kinds 4 to 7 are drawn later with the object range, so they must not stretch the
            // body range.
            if (e->kind >= 4 && e->kind <= 7) continue;
            if (e->kind == 10) continue;
            const vec3d p = camera_space(position_now(o), view);
            const float rad = visual_radius(o, e);
            // The sphere lies wholly behind the eye.
            if (p.z + rad < 0.0) continue;
            const double d = length_of(p);
            // Halving the gap leaves room in front of the body: at distance 10000 with radius 2000
            // the near value is 4000 and the far value 12000. From inside the radius it turns
            // negative and is raised to 100 at the end.
            body_near = std::min(body_near, float((d - rad) * 0.5));
            body_far = std::max(body_far, float(d + rad));
            if (e->outer_percent != e->inner_percent && scene_seams().planet_nearest_depth) {
                const float nearest = scene_seams().planet_nearest_depth(o);
                // A negative answer means no value; others are held to at least 100.
                if (nearest >= 0.0f) body_near = std::min(body_near, std::max(nearest, 100.0f));
            }
            continue;
        }
        if (!o->group) continue;
        if (o == static_cast<object_head*>(player_craft) && !player_counts) continue;
        vec3d points[2];
        int count = 0;
        points[count++] = position_now(o);
        const projectile* shot = (o->flags & kDynProjectile) ? static_cast<projectile*>(o) : nullptr;
        if (shot && shot->class_record && (shot->class_record->flags & kClassLaserA) && (shot->class_record->flags & kClassLaserB)) {
            // A bolt also counts where it was a frame ago.
            points[count++] = vec3d_sub(points[0], vec3d_scale(shot->velocity, double(frame_ms) * 0.001));
        }
        kvModel* model = o->model;
        // The radius gets a margin of 30 percent, and five times the radius while a model is
        // breaking up.
        const float R = o->radius * (model && model->GetBreakUpClock() != 0 ? 5.0f : 1.3f);
        for (int i = 0; i < count; ++i) {
            const vec3d p = camera_space(points[i], view);
            if (p.z + R < 0.0) continue;
            const double d = length_of(p);
            object_near = std::min(object_near, float(d - R));
            // An object reaching 2e6 or more does not push the far plane out, though it still
            // counts for the near one.
            if (d + R < 2e6) object_far = std::max(object_far, float(d + R));
        }
    }
    // A beam starts at its gun, often beside the eye: the near plane a far
    // target would set clips it away but for its far end. It counts from its
    // point nearest the eye, as wide as its style.
    for_each_drawn_beam(r, [&view](const vec3d& start, const vec3d& end, float width) {
        const vec3d s = camera_space(start, view), e = camera_space(end, view);
        if (s.z + width < 0.0 && e.z + width < 0.0) return;
        const vec3d along = vec3d_sub(e, s);
        const double length2 = vec3d_dot(along, along);
        // This is the point of the beam nearest the eye, as a fraction held within its ends. From
        // (3, 0, -10) to (3, 0, 30), t is 400 / 1600 = 0.25, which gives (3, 0, 0) at distance 3.
        // A beam of no length uses its start.
        const double t = length2 > 0.0 ? std::clamp(-vec3d_dot(s, along) / length2, 0.0, 1.0) : 0.0;
        object_near = std::min(object_near, float(length_of(vec3d_add(s, vec3d_scale(along, t))) - width));
        for (const vec3d& p : {s, e}) {
            const double d = length_of(p);
            if (d + width < 2e6) object_far = std::max(object_far, float(d + width));
        }
    });
    object_near -= 500.0f;
    object_far += 500.0f;
    // The near plane has to stay positive: a nearest object at 300 gives -200 and so 1. With
    // nothing in view the value is still huge, and 0.1 is used instead.
    if (object_near <= 1.0f)
        object_near = 1.0f;
    else if (object_near >= 2e6f)
        object_near = 0.1f;
    // An item held in the hand is so close that a near plane of 1 could cut it.
    if (scene_seams().on_foot_item_in_hand && scene_seams().on_foot_item_in_hand()) object_near = std::min(object_near, 0.1f);
    if (object_far < 1.0f) object_far = 1.0f;
    if (body_near <= 100.0f) body_near = 100.0f;
    return 0;
}

void draw_view_objects(region* r, placement view, uint8_t* viewport_pending) {
    g_gfx->PushWVM();
    load_view(view);
    region_sort_statics(r, view);
    bool untextured = false;
    // Textures and viewport are switched only when something is really drawn, so a pass with no
    // visible object leaves the device state alone.
    const auto before_draw = [&](GfxViewport& v) {
        if (!untextured && !g2d_state.untextured) g2d_textures_off();
        untextured = true;
        if (*viewport_pending) {
            fill_viewport(v, object_near, object_far);
            apply_viewport(v);
            *viewport_pending = 0;
        }
    };
    for (object_head* o = region_first_object(r); o; o = region_next_object(r)) {
        // The lowest flag bit is cleared before the checks, so objects skipped below lose it too.
        o->flags &= ~1u;
        if (!active(o) || o->status == 127 || !o->group || entry_of(r, o)) continue;
        if ((o->flags & kDynFull) && disabled(1)) continue;
        if (o->flags & kDynProjectile) {
            if (disabled(2)) continue;
            const projectile* shot = static_cast<projectile*>(o);
            // Laser bolts are left to the weapon visuals pass.
            if (shot->class_record && (shot->class_record->flags & kClassLaserA)) continue;
        }
        before_draw(object_viewport);
        int own_view = 1;
        if ((o->flags & kDynFull) && scene_seams().own_view) own_view = scene_seams().own_view(static_cast<dynamic*>(o));
        draw_object(r, o, relative_frame(o, position_now(o)), own_view);
    }
    *viewport_pending = 1;
    // Kinds 4 to 7 come after the other objects; the flag set again above makes the first of them
    // apply its own viewport, with the same object range.
    for (object_head* o = region_first_object(r); o; o = region_next_object(r)) {
        if (!active(o) || (o->flags & (kDynFull | kDynProjectile)) || !o->group) continue;
        const region_entry* e = entry_of(r, o);
        if (!e || e->kind < 4 || e->kind > 7) continue;
        before_draw(link_viewport);
        draw_object(r, o, relative_frame(o, position_now(o)), 1);
    }
    // The shader queue must be drawn while this pass's view matrix is still loaded.
    kvShaderManager::Instance().RenderQueue(false);
    g_gfx->PopWVM();
    // The sun goes off here, so the queued quads and weapon visuals that follow are drawn without
    // it; setup_sun turns it on again next frame.
    if (sun_light_id >= 0) g_gfx->EnableLight(sun_light_id, false);
}

void draw_world_3d(region* r) {
    if (!g_gfx || !r) return;
    g2d_state.current_material = nullptr;
    g_gfx->PushState(GfxState_Lighting, 1);
    // Switching the planet lights off frees their slots, as planet_light_slot takes a disabled
    // light first.
    for (int id : planet_light_ids)
        if (id >= 0) g_gfx->EnableLight(id, false);
    setup_sun(r);
    lod_planet_count = 0;

    if (r->surface) {
        // Rain and snow fall only on a surface; space keeps the effect hidden.
        if (scene_seams().precipitation_show) scene_seams().precipitation_show(true);
        if (scene_seams().surface_scene) scene_seams().surface_scene(view_placement);
        g_gfx->SetState(GfxState_FogEnable, 0);
        // This early exit needs its own pop to match the push above.
        g_gfx->PopState(GfxState_Lighting);
        return;
    }

    // Quads left over from earlier are dropped, so the draw near the end shows just what this
    // frame queues.
    g_gfx->DropQueuedQuads();
    if (scene_seams().precipitation_show) scene_seams().precipitation_show(false);
    if (scene_seams().weather_loops_stop) scene_seams().weather_loops_stop();
    uint8_t viewport_pending = 1;
    compute_depth_ranges(r, view_placement);
    g_gfx->PushWVM();
    load_view(view_placement);

    for (object_head* o = region_first_object(r); o; o = region_next_object(r)) {
        if (!active(o)) continue;
        region_entry* e = entry_of(r, o);
        if (!e) continue;
        if (e->kind >= 1 && e->kind <= 3) {
            const vec3d p = camera_space(o->position, view_placement);
            const float rad = visual_radius(o, e);
            if (viewport_pending) {
                fill_viewport(body_viewport, body_near, body_far);
                apply_viewport(body_viewport);
                viewport_pending = 0;
            }
            const double d = length_of(p);
            // The light is set before the disabled and visibility checks, because a planet outside
            // the view still lights the objects in it.
            if (d < 80.0 * rad) planet_light(r, o, p, rad);
            if (disabled(0)) continue;
            kvMatrix identity;
            // The centre is already in view space, hence the identity matrix and the flipped x.
            if (!g_gfx->IsSphereVisible(identity, kvVector(float(-p.x), float(p.y), float(p.z)), rad, 0.0f)) continue;
            g_gfx->SetMaterial(e->kind == 2 ? kMattBody : kLitBody);
            if (!scene_seams().planet_draw) continue;
            if (lod_planet_count > 3) {
                scene_seams().planet_draw(o, 0, false);
            } else if (d < 80.0 * rad) {
                scene_seams().planet_draw(o, detail_level(d, rad), true);
                ++lod_planet_count;
            } else {
                scene_seams().planet_draw(o, 0, false);
            }
            continue;
        }
        // Kinds 10 and 12 are drawn only while debug_log is set.
        if ((e->kind == 10 || e->kind == 12) && !debug_log) continue;
        if (e->kind >= 4 && e->kind <= 7) continue;
        if (o->status == 127 || !o->group) continue;
        if (viewport_pending) {
            fill_viewport(body_viewport, body_near, body_far);
            apply_viewport(body_viewport);
            viewport_pending = 0;
        }
        draw_object(r, o, relative_frame(o, o->position), 1);
    }

    // The bodies are done, so the next object drawn must switch to the object depth range.
    viewport_pending = 1;
    g_gfx->PopWVM();
    draw_view_objects(r, view_placement, &viewport_pending);
    g_gfx->PushWVM();
    // draw_view_objects popped its own matrix, so the view is loaded again for the queued quads.
    load_view(view_placement);
    g_gfx->DrawQueuedQuads();
    g_gfx->PopWVM();
    if (scene_seams().weapon_visuals) scene_seams().weapon_visuals(r, view_placement);
    g_gfx->PopState(GfxState_Lighting);
}
