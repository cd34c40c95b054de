/*
 * Draws a region's weapon effects: beams, muzzle flashes, laser bolts and other shots, and tractor
 * beams. draw_weapon_visuals sets the shared render states and the view matrix, runs the four
 * passes and then restores the states. The passes walk the region's object or projectile lists and
 * turn positions into camera-relative ones through rel, which is what that view matrix expects.
 * Beams go to the effects manager and bolts through its particle shader, while flashes, other
 * shots and tractor beams are batched as textured quads. A batch must be flushed before the states
 * it was built for are popped.
 */
#include "scene/visuals/weapon_visuals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "scene/effects/effects_manager.h"
#include "engine/gfx/effect_interface.h"
#include "engine/gfx/gfx.h"
#include "scene/view_state.h"
#include "scene/visuals/hull_points.h"
#include "scene/world_pass.h"
#include "engine/gfx/shader_program.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/model/draw/device_states.h"
#include "engine/model/model.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

using namespace model_draw;

namespace {

constexpr uint32_t kClassBolt = 0x40000, kClassAttached = 0x400, kShotAttached = 0x20000;
constexpr int kFlashKinds = 16, kFlashFrames = 16;
// Slightly under 1, because under wrapping texture addressing a coordinate of 1 would sample the
// opposite edge.
constexpr float kUvMax = 0.998f;
constexpr int kBitmapTga = bitmap_from_tga, kFormat8888 = bitmap_format_8888;
// Full life of a short muzzle mark, used as the divisor that turns the life left into a size
// factor.
constexpr int32_t kMuzzleLife = 125;

GfxMaterial weapon_material() {
    GfxMaterial m{};
    m.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    m.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    return m;
}

// Relative to the camera, in world axes, as the view matrix takes it.
kvVector rel(const vec3d& world) {
    // The difference is taken before narrowing to float. Near 100,000,000 a float moves in steps
    // of 8, so an offset of 3 from the camera would be lost if the positions were narrowed first.
    return kvVector(float(world.x - camera_position.x), float(world.y - camera_position.y),
                    float(world.z - camera_position.z));
}

// Turns a direction from an object's own axes into world axes; the object's position is not added.
kvVector turned(const vec3d& v, const placement& p) {
    vec3d out;
    vec3d_rotate(&out, v, p.axes);
    return kvVector(float(out.x), float(out.y), float(out.z));
}

// The view's own axis i (0 side, 1 up, 2 forward) in world axes: row i of its axes.
kvVector view_axis(const placement& view, int i) {
    const float* a = view.axes.m + 3 * i;
    return kvVector(a[0], a[1], a[2]);
}

GFXVERTEX1 vertex(const kvVector& p, uint32_t colour, float u, float v) { return {p.x, p.y, p.z, colour, u, v}; }

void quad(g2d_poly3d_mapped& batch, const kvVector& a, const kvVector& b, const kvVector& c, const kvVector& d,
          uint32_t colour) {
    // The corners must run round the outline in order, since the two triangles share the diagonal
    // from a to c.
    batch.triangle(vertex(a, colour, 0, 0), vertex(b, colour, kUvMax, 0), vertex(c, colour, kUvMax, kUvMax));
    batch.triangle(vertex(a, colour, 0, 0), vertex(c, colour, kUvMax, kUvMax), vertex(d, colour, 0, kUvMax));
}

// A mark ready to draw: a camera-relative centre and two half-axes. Kinds from 10 up use them as
// half-length and half-width of a rectangle, the others as the arms of a diamond.
struct flash_mark {
    const muzzle_beam* mark;
    kvVector centre, a1, a2;
};

}  // namespace

weapon_visual_switches& weapon_visual_switches_set() {
    // One instance for the program, returned by reference, so a switch set by a caller applies
    // from the next draw.
    static weapon_visual_switches switches;
    return switches;
}

int flash_frame(int kind, int32_t time_left) {
    if (kind < 0 || kind > 3) return 0;
    // Sixteen frames spread over a time of 1500: 1499 left gives frame 0, 750 gives 7 and 0 gives
    // 15. At 1500 or more, or well below 0, the result leaves the range and -1 tells the caller to
    // draw nothing. The 64-bit product cannot overflow.
    const int frame = 15 - int(int64_t(16) * time_left / 1500);
    return frame >= 0 && frame <= 15 ? frame : -1;
}

const char* flash_texture(int kind, int frame, char* buffer, int size) {
    static const char* const kNames[kFlashKinds] = {"", "", "", "", "muzzle1", "muzzle2", "muzzle3", "muzzle4",
                                                    "muzzle5", "muzzle6", "muzzle1b", "muzzle2b", "muzzle3b",
                                                    "muzzle4b", "muzzle5b", "muzzle6b"};
    // For a kind outside the table the buffer is left untouched. Otherwise the returned pointer is
    // the caller's buffer, so the name lasts until that buffer is reused.
    if (kind < 0 || kind >= kFlashKinds || size <= 0) return "";
    // Kinds 0 to 3 have one picture per frame, numbered with two digits; the others have a single
    // picture, so kind 12 gives muzzle3b.tga.
    if (kind <= 3) std::snprintf(buffer, size_t(size), "%s%02d.tga", kNames[kind], std::clamp(frame, 0, 15));
    else std::snprintf(buffer, size_t(size), "%s.tga", kNames[kind]);
    return buffer;
}

float streak_half_length(float size, int32_t time_left) {
    // The streak shoots out in the first sixteenth of its life and then shrinks. With size 10, a
    // time left of 120 gives 80 / 125 = 0.64 and a half-length of 3.2; 60 left gives 0.512 and
    // 2.56. The divisor 117.1875 is 125 * 15 / 16, where both branches reach 1.
    const int32_t rise = (kMuzzleLife - time_left) * 16;
    const float e = rise < kMuzzleLife ? float(rise) / float(kMuzzleLife) : float(time_left) / 117.1875f;
    return size * 0.5f * e;
}

float bolt_trail_length(float speed, int32_t flight_ms, int32_t lifetime_ms) {
    // With speed 1000 and flight time 5000, a lifetime of 4900 gives 0.1 s and a trail of 100,
    // while 4000 is held at the 0.2 s cap of 200. Subtracting in 64 bits avoids overflow.
    const float s = float(std::abs(int64_t(flight_ms) - int64_t(lifetime_ms))) * 0.001f;
    return std::min(speed * s, speed * 0.2f);
}

// Calls visit with world positions for the beams of firing guns and turrets. The region must not
// be null; draw_weapon_visuals checks that before its passes run.
void for_each_drawn_beam(region* r, const beam_visit& visit) {
    for (dynamic* d = r->objects; d; d = d->next_dynamic()) {
        if (!d->class_record) continue;
        const int16_t cat = d->class_record->category;
        const float style = cat == 26 ? 10.0f : (cat == 21 || cat == 23 || cat == 24 || cat == 25) ? 3.0f : 1.0f;
        // Guns are visited before the turret test, so in view 0 the player's own guns still show
        // and only the turrets are left out.
        if (d->gun_slots)
            for (int i = 0; i < d->class_record->gun_count; ++i) {
                const gun_mount& g = d->gun_slots[i];
                if (g.firing > 0) visit(g.beam_start, g.beam_end, style);
            }
        // The carrier view looks out from among the player's own turrets.
        if (!d->turret_slots || (d == player_craft && views().view_slot == 0)) continue;
        for (int i = 0; i < d->class_record->turret_count; ++i) {
            const turret_mount& t = d->turret_slots[i];
            // The object update keeps both ends of a firing turret's beam.
            if (t.target && t.beam_time > 0) visit(t.beam_start, t.beam_end, style);
        }
    }
}

void draw_beam_weapons(region* r, const placement& view) {
    kvEffectsManager& fx = kvEffectsManager::Instance();
    kvMatrix view_m;
    scene_view_matrix(view_m, view);
    fx.SetBeamView(view_m);
    for_each_drawn_beam(r, [&fx](const vec3d& start, const vec3d& end, float style) {
        // Both ends are made camera-relative to match the view matrix handed over above.
        fx.AddBeam(rel(start), rel(end), style);
    });
}

void draw_flash_sprites(region* r, const placement& view) {
    // Marks are sorted by kind and frame first, so a texture is loaded and set once per bucket
    // instead of once per mark.
    std::vector<flash_mark> buckets[kFlashKinds][kFlashFrames];
    bool any = false;
    for (dynamic* d = r->objects; d; d = d->next_dynamic()) {
        for (const muzzle_beam* m = d->muzzle_beams; m; m = m->next) {
            // Marks from a peer's message carry their kind unchecked: only 0-15 index the tables.
            if (m->kind < 0 || m->kind >= kFlashKinds) continue;
            const int frame = flash_frame(m->kind, m->life);
            if (frame < 0) continue;
            flash_mark f{m, {}, {}, {}};
            vec3d at;
            // The start is stored in the object's axes, so turning it and adding the object's
            // position keeps the flash on its muzzle as the ship moves and rolls.
            vec3d_rotate(&at, m->start, d->placement.axes);
            f.centre = rel(vec3d_add(d->position, at));
            if (m->kind == 2 || m->kind == 3) {
                // Facing the camera: the view's up and side axes.
                const kvVector up = view_axis(view, 1), side = view_axis(view, 0);
                f.a1 = up.Scale(m->width);
                f.a2 = side.Scale(m->width);
            } else if (m->kind >= 10) {
                const float h = streak_half_length(m->width, m->life);
                kvVector a = turned(m->points[0], d->placement);
                a.Normalize();
                const kvVector forward = view_axis(view, 2);
                f.a1 = a.Scale(h);
                // The cross product with the view's forward axis gives a side at right angles to
                // both, which turns the flat streak's width towards the viewer.
                kvVector side = a.Cross(forward);
                side.Normalize();
                f.a2 = side.Scale(h);
                // Moving the centre by one half-length puts the rear end on the muzzle, so the
                // streak grows outwards from it.
                f.centre += f.a1;
            } else {
                // The flash shrinks in step with its life: 50 left of 125 gives 0.4 of the stored
                // axes.
                const float k = float(m->life) / float(kMuzzleLife);
                f.a1 = turned(m->points[0], d->placement).Scale(k);
                f.a2 = turned(m->points[1], d->placement).Scale(k);
            }
            buckets[m->kind][frame].push_back(f);
            any = true;
        }
    }
    // Leaves before a render state is touched when there is nothing to draw.
    if (!any || !g_gfx) return;
    g_gfx->PushState(GfxState_ZWriteEnable, 0);
    g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
    g_gfx->PushState(GfxState_SrcBlend, kBlendSrcAlpha);
    // Replaces the additive blend set by draw_weapon_visuals, so flashes cover what lies behind
    // them instead of adding light.
    g_gfx->PushState(GfxState_DestBlend, kBlendInvSrcAlpha);
    if (g_gfx->Is3D()) set_device_state(kAlphaTestEnable, 0);
    g_gfx->SetTextureStageState(0, kAlphaOp, kOpModulate);
    g_gfx->SetTextureStageState(0, kAlphaArg1, kArgTexture);
    g_gfx->SetTextureStageState(0, kAlphaArg2, kArgDiffuse);
    g2d_poly3d_mapped batch;
    char name[32];
    for (int kind = 0; kind < kFlashKinds; ++kind)
        for (int frame = 0; frame < (kind <= 3 ? kFlashFrames : 1); ++frame) {
            const std::vector<flash_mark>& b = buckets[kind][frame];
            if (b.empty()) continue;
            bitmap* t = bitmap_load(flash_texture(kind, frame, name, sizeof name), kBitmapTga, kFormat8888, 0);
            if (!t) continue;
            batch.set_texture(t);
            for (const flash_mark& f : b) {
                const kvVector &c = f.centre, &a1 = f.a1, &a2 = f.a2;
                if (kind >= 10) {
                    // Corners at the centre plus and minus both axes make a rectangle; the branch
                    // below puts its corners on the axes themselves, which makes a diamond.
                    const kvVector p0 = c.Sub(a1).Sub(a2), p1 = c.Sub(a1).Add(a2), p2 = c.Add(a1).Add(a2),
                                   p3 = c.Add(a1).Sub(a2);
                    quad(batch, p0, p1, p2, p3, 0xFFFFFFFFu);
                } else {
                    quad(batch, c.Add(a1), c.Add(a2), c.Sub(a1), c.Sub(a2), 0xFFFFFFFFu);
                }
            }
        }
    // Must come before the pops, or triangles still in the batch would be drawn with the caller's
    // blend and depth states.
    batch.flush();
    g_gfx->PopState(GfxState_SrcBlend);
    g_gfx->PopState(GfxState_DestBlend);
    g_gfx->PopState(GfxState_AlphaBlendEnable);
    g_gfx->PopState(GfxState_ZWriteEnable);
}

namespace {

// Picks the shots drawn by the shader in draw_laser_fire. Its second loop skips exactly these, so
// no shot is drawn twice.
bool is_bolt(const projectile* p) {
    const dynamic_class* c = p->class_record;
    return c && (c->flags & kClassBolt) && (c->flags & kClassAttached) && !(p->flags & kShotAttached);
}

}  // namespace

void draw_laser_fire(region* r, const placement& view) {
    kvEffectsManager& fx = kvEffectsManager::Instance();
    std::vector<float> entries;
    for (projectile* p = r->projectiles; p; p = static_cast<projectile*>(p->next)) {
        if (!is_bolt(p)) continue;
        const kvVector head = rel(p->position);
        // The single-player program runs a bolt from its current to its previous position.
        kvVector dir = rel(p->old_position).Sub(head);
        // A shot that has not moved since its previous position has no direction, so its reversed
        // velocity is used and the trail still points backwards.
        if (dir.LengthSquared() <= 0.0f) dir = kvVector(float(-p->velocity.x), float(-p->velocity.y), float(-p->velocity.z));
        dir.Normalize();
        // Flight time in ms over the launcher's weapon range: range 3000 at speed 1500 gives 2000.
        // The 64-bit product avoids overflow, and the lower bound of 1 prevents a division by zero
        // when a speed such as 0.5 is cut to 0. Without a launcher it stays 0.
        int32_t T = 0;
        if (p->launcher && p->launcher->class_record && p->speed != 0.0f)
            T = int32_t(int64_t(1000) * p->launcher->class_record->weapon_range / std::max<int64_t>(int64_t(p->speed), 1));
        const float length = bolt_trail_length(p->speed, T, p->lifetime);
        const float width = p->radius * 0.05f;
        const kvVector tail = head.Add(dir.Scale(length));
        // Eight floats per bolt, forming two four-part vectors: head and width, then tail and
        // width. The bolt count and the batch offsets below depend on this layout.
        entries.insert(entries.end(), {head.x, head.y, head.z, width, tail.x, tail.y, tail.z, width});
    }
    const int bolts = int(entries.size() / 8);
    ShaderProgram* program = fx.particleProgram;
    if (bolts > 0 && g_gfx && program && program->Effect() && fx.particleCapacity > 0) {
        g_gfx->PushState(GfxState_CullMode, kCullNone);
        g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
        g_gfx->PushState(GfxState_ZWriteEnable, 0);
        set_device_state(kZWriteEnable, 0);
        set_device_state(kAlphaTestEnable, 0);
        // Adding both colours in full makes the result independent of drawing order, so the bolts
        // need no sorting.
        g_gfx->PushState(GfxState_SrcBlend, kBlendOne);
        g_gfx->PushState(GfxState_DestBlend, kBlendOne);
        effect_interface* e = program->Effect();
        program->SetTechnique("LaserFire");
        kvMatrix pm, view_m;
        g_gfx->GetPM(pm);
        scene_view_matrix(view_m, view);
        e->SetMatrix("proj_matrix", effect_transposed(pm));
        e->SetMatrix("view_matrix", effect_transposed(view_m));
        // The same matrix as view_matrix, because the entries are already in world axes and have
        // no model matrix of their own.
        e->SetMatrix("world_view_matrix", effect_transposed(view_m));
        e->SetFloat("alpha", 1.0f);
        g_gfx->SetTexture(fx.gunshotTexture, 0);
        program->Begin(0);
        for_each_bolt_batch(bolts, [&](int first, int count) {
            // Two vectors per bolt, so a batch starting at bolt 10 reads from float 80. The array
            // changes between Begin and End, so it is committed before the quads are drawn.
            e->SetVectorArray("MotionPos", &entries[size_t(first) * 8], count * 2);
            e->CommitChanges();
            fx.DrawParticleQuads(0, count, false);
        });
        program->End();
        g_gfx->PopState(GfxState_CullMode);
        g_gfx->PopState(GfxState_SrcBlend);
        g_gfx->PopState(GfxState_DestBlend);
        g_gfx->PopState(GfxState_AlphaBlendEnable);
        g_gfx->PopState(GfxState_ZWriteEnable);
    }

    // Other projectile sprites: camera-facing diamonds, or a bolt held at its launcher.
    g2d_poly3d_mapped batch;
    for (projectile* p = r->projectiles; p; p = static_cast<projectile*>(p->next)) {
        const dynamic_class* c = p->class_record;
        if (!c || !(c->flags & kClassBolt) || is_bolt(p)) continue;
        const char* name = dynamic_class::bolt_texture_name(p->class_index);
        // A sprite whose picture does not load is left out rather than drawn with another's.
        bitmap* t = name ? bitmap_load(name, kBitmapTga, kFormat8888, 0) : nullptr;
        if (!t) continue;
        batch.set_texture(t);
        // In this branch the shot itself also carries kShotAttached, since is_bolt has already
        // claimed the attached class without it.
        if (c->flags & kClassAttached) {
            // Held at its launcher: its positions are relative to the launcher's.
            if (!p->launcher) continue;
            const vec3d base = p->launcher->position;
            const kvVector head = rel(vec3d_add(base, p->position)), tail = rel(vec3d_add(base, p->old_position));
            // The cross product with the world's y axis gives a sideways vector, making the strip
            // twice the radius wide along the line from head to tail.
            kvVector w = tail.Sub(head).Cross(kvVector(0, 1, 0));
            w.Normalize();
            w.ScaleInPlace(p->radius);
            quad(batch, head.Sub(w), head.Add(w), tail.Add(w), tail.Sub(w), 0xFFFFFFFFu);
        } else {
            // Facing the camera: the view's side and up axes in world axes.
            const kvVector centre = rel(p->position);
            const kvVector a = view_axis(view, 0).Scale(p->radius), b = view_axis(view, 1).Scale(p->radius);
            quad(batch, centre.Add(a), centre.Add(b), centre.Sub(a), centre.Sub(b), 0xFFFFFFFFu);
        }
    }
    batch.flush();
}

void draw_tractor_beams(region* r, const placement& view) {
    bitmap* t = bitmap_load("TBTRAIL.TGA", kBitmapTga, kFormat8888, 0);
    if (!t) return;
    g2d_poly3d_mapped batch;
    batch.set_texture(t);
    for (dynamic* tower = r->objects; tower; tower = tower->next_dynamic()) {
        dynamic* held = tower->tow_partner;
        // Both objects must name each other, so a link left on one side alone draws no beam.
        if (!held || held->held_by != tower) continue;
        int alpha = 255;
        bool hidden = false;
        // Walks from the tower up through whatever holds it; the first object with hyperspace data
        // decides the fade, and the walk ends there.
        for (dynamic* o = tower; o; o = o->held_by) {
            if (!o->hyperspace) continue;
            const int state = o->hyperspace->state;
            const float progress = o->model ? o->model->GetEntropyProgress() : 0.0f;
            // State 2 fades the beams out and state 5 fades them in: a progress of 0.25 gives an
            // alpha of 191 in the first and 63 in the second.
            if (state == 2) alpha = std::clamp(int((1.0f - progress) * 255.0f), 0, 255);
            else if (state == 5) alpha = std::clamp(int(progress * 255.0f), 0, 255);
            else if (state == 3 || state == 4) hidden = true;
            break;
        }
        if (hidden) continue;
        // Copies the alpha into all four bytes, so 128 becomes 0x80808080 and the colour dims
        // together with the alpha.
        const uint32_t colour = uint32_t(alpha) * 0x01010101u;
        const kvVector start = rel(tower->position);
        const kvModel* model = held->model ? held->model : held->group ? held->group->model : nullptr;
        // The points are cached in the held object's group, so the model matters only on the first
        // call. An object without a group gets null and is skipped.
        const vec3d* hull = model_hull_points(held->group, model);
        if (!hull) continue;
        for (int i = 0; i < kHullPoints; ++i) {
            // Drops about half of the beams at random on each draw, which makes them flicker. One
            // random number is used per hull point.
            if (game::rand() & 1) continue;
            vec3d at;
            vec3d_rotate(&at, hull[i], held->placement.axes);
            const kvVector end = rel(vec3d_add(held->placement.origin, at));
            const kvVector d = start.Sub(end);
            const kvVector aux = std::fabs(d.y) < std::fabs(d.x) ? kvVector(1, 0, 0) : kvVector(0, 1, 0);
            kvVector w = d.Cross(aux);
            w.Normalize();
            // Half the strip's width: a held object of radius 40 gets a beam 2 wide.
            w.ScaleInPlace(held->radius * 0.025f);
            quad(batch, end.Sub(w), end.Add(w), start.Add(w), start.Sub(w), colour);
        }
    }
    batch.flush();
    (void)view;
}

void draw_weapon_visuals(region* r, const placement& view) {
    if (!r || !g_gfx) return;
    // Static, so the pointer given to g2d_set_material stays valid after this function returns.
    static const GfxMaterial material = weapon_material();
    g2d_set_material(&material);
    g_gfx->PushState(GfxState_Lighting, 0);
    g_gfx->PushState(GfxState_CullMode, kCullNone);
    g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
    g_gfx->PushState(GfxState_SrcBlend, kBlendSrcAlpha);
    g_gfx->PushState(GfxState_DestBlend, kBlendOne);
    g_gfx->PushState(GfxState_ZEnable, 1);
    // Depth is written only in a region with a surface; elsewhere the effects are tested against
    // depth but leave it unchanged.
    g_gfx->PushState(GfxState_ZWriteEnable, r->surface ? 1 : 0);
    g_gfx->PushMWM();
    // The vertices are already in world axes, so a model matrix left by earlier drawing would move
    // them a second time.
    g_gfx->IdentityMWM();
    // Everything here is built relative to the camera and drawn under the view matrix.
    g_gfx->PushWVM();
    kvMatrix view_m;
    scene_view_matrix(view_m, view);
    g_gfx->SetWVM(view_m);
    g2d_textures_off();
    const weapon_visual_switches& s = weapon_visual_switches_set();
    // A switch with no function set counts as not disabled, so the pass runs. Tractor beams have
    // no switch.
    if (!(s.beams_disabled && s.beams_disabled())) draw_beam_weapons(r, view);
    if (!(s.shield_anims_disabled && s.shield_anims_disabled())) draw_flash_sprites(r, view);
    if (!(s.lasers_disabled && s.lasers_disabled())) draw_laser_fire(r, view);
    draw_tractor_beams(r, view);
    g_gfx->PopWVM();
    g_gfx->PopMWM();
    // Must list the same states as the pushes above; a state added there and not here would stay
    // on its stack.
    for (GfxState st : {GfxState_ZWriteEnable, GfxState_ZEnable, GfxState_DestBlend, GfxState_SrcBlend,
                        GfxState_AlphaBlendEnable, GfxState_CullMode, GfxState_Lighting})
        g_gfx->PopState(st);
}
