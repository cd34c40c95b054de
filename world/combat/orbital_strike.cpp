// Orbit-to-surface strikes: a strike weapon entering the atmosphere of its
// planet drops into the surface region high above its strike point, falls
// with the strike camera following it, and blasts the ground around the
// point; a planet-wide weapon wipes the whole surface and its planet.
#include <algorithm>
#include <cctype>
#include <vector>

#include "audio/game_sound.h"
#include "shell/run_mode.h"
#include "world/combat/combat_common.h"
#include "world/combat/combat_seams.h"
#include "world/combat/shots.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

using namespace combat;

namespace {

constexpr float kLockOnMargin = 50000.0f;  // metres beyond the planet's radius
constexpr float kDropHeight = 15240.0f;    // above twice the blast radius
constexpr float kDropSpeed = 10.0f;
constexpr uint32_t kNoseDown = 0xC0000000u;
constexpr float kStrikeCameraDistance = 45.72f;
constexpr float kLowestBlastHeight = 15.24f;
constexpr uint8_t kBlastDealt = 0x40;  // mode bit
constexpr uint8_t kPlanetWideWeapon = 10;
constexpr int16_t kRegionDestroyed = 0x20;
constexpr float kStrikeVolume = 0.9f;
constexpr size_t kPlanetNameMax = 39;

float blast_radius(const dynamic& w) { return w.class_record->range_high; }  // for strike warheads
vec3d& strike_point(dynamic& w) { return w.vectors_c[1]; }

bool is_planet_body(const region* r, const dynamic* o) {
    if (!r || !o) return false;
    for (int i = 0; i < r->entry_count; ++i) {
        const region_entry& e = r->entries[i];
        if (e.kind >= kEntryPlanetFirst && e.kind <= kEntryPlanetLast && e.static_object == o) return true;
    }
    return false;
}

float distance(const vec3d& a, const vec3d& b) { return vec3d_length(vec3d_sub(a, b)); }

std::vector<dynamic*> objects_of(region* r, const dynamic* except) {
    std::vector<dynamic*> list;
    for (dynamic* q = r->objects; q; q = q->next_dynamic())
        if (q != except) list.push_back(q);
    return list;
}

// The surface's generated objects go with it; no object keeps a link to a
// record freed here.
void clear_placed_objects(region* r) {
    std::vector<placed_object*> entries;
    for (placed_object* p = r->placed_objects; p; p = p->link) entries.push_back(p);
    if (entries.empty()) return;
    std::sort(entries.begin(), entries.end());
    auto freed = [&](const placed_object* p) { return p && std::binary_search(entries.begin(), entries.end(), p); };
    for (placed_object* p : entries) {
        dynamic* o = p->object;
        p->object = nullptr;
        if (!o) continue;
        o->group_entry = nullptr;
        if (is_full(o)) o->vanish();
        else o->status = kStatusGone;
    }
    for (region* lr = loaded_regions; lr; lr = lr->next_loaded)
        for (dynamic* q = lr->objects; q; q = q->next_dynamic())
            if (freed(q->group_entry)) q->group_entry = nullptr;
    for (placed_object* p : entries) delete p;
    r->placed_objects = nullptr;
}

// A planet-wide weapon: the region and its planet are destroyed, the player's
// craft and crew in it die, everything else is gone. What is left for the
// purge goes with the region pass's own purge at the end of this step: the
// pass still walks these objects and the weapon.
void wipe_surface(region* r, dynamic& w) {
    r->flags |= kRegionDestroyed;
    char name[kPlanetNameMax + 1] = {};
    const char* region_text = region_name(r);
    for (size_t i = 0; i < kPlanetNameMax && region_text && region_text[i]; ++i)
        name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(region_text[i])));
    seam_destroy_planet(name);
    for (dynamic* q : objects_of(r, &w)) {
        if (q->craft_slot >= 0 || q->crew_index >= 0) seam_destroy(q, nullptr, 0, "RANDOM Weapon");
        else q->vanish();
    }
    clear_placed_objects(r);
}

void deal_blast(dynamic& w, float ground) {
    seam_screen_flash(1);
    sound_play("explode_planet2.wav", nullptr, nullptr, 0.0f, kStrikeVolume, 0.0f);
    vec3d at = strike_point(w);
    at.z = ground;
    const float reach = blast_radius(w);
    for (dynamic* q : objects_of(w.region, &w))
        if (distance(q->position, at) <= reach) seam_destroy(q, &player_ships[kSlotCarrier], 0, "OTS Weapon");
    if (w.class_record->weapon_kind == kPlanetWideWeapon) wipe_surface(w.region, w);
}

}  // namespace

bool ots_lock_on(dynamic* w) {
    dynamic* planet = w->route_next_hop();
    region* surface = w->creation_region;
    if (!is_planet_body(w->region, planet) || !surface || !surface->surface) return false;
    vec3d aim;
    w->aim_point(aim, false);
    if (distance(aim, scratch_position) > planet->radius + kLockOnMargin + w->radius) return false;

    refer(w, w->target, nullptr);
    w->ai_order = kOrderOtsTargetLock;
    region_remove_dynamic(w->region, w, 0);
    region_add_dynamic(surface, w, nullptr);

    const float blast = blast_radius(*w);
    vec3d drop = strike_point(*w);
    drop.z = 2.0f * blast + kDropHeight;
    w->speed = 0.0f;
    w->placement.axes = mat3{};
    matrix3_rotate_y(&w->placement, kNoseDown);
    // Down along the nose: it falls from here on the velocity it has.
    w->velocity = vec3d_scale(w->placement.axes.column(0), kDropSpeed);
    scratch_position = drop;
    w->old_position = w->new_position = drop;  // no sweep from where it was in space
    w->move_to(drop);

    seam_tacops_close();
    camera_distance = kStrikeCameraDistance;
    strike_camera_region = surface;
    seam_strike_view(surface, strike_point(*w), 2.0f * blast, w->class_record->weapon_kind == kPlanetWideWeapon);
    strike_camera_mode = 1;
    sound_play("tweet.wav", "tweet.wav", nullptr, 0.0f, kStrikeVolume, 0.0f);
    return true;
}

void ots_impact(dynamic* w, int32_t dt) {
    w->contrails_on();
    if (w->ai_tactic == kTacticHalt) return;
    const dynamic_class& c = *w->class_record;
    const float speed = static_cast<float>(strike_camera_mode >= 0 ? c.top_speed : c.cruise_speed);
    vec3d along;
    vec3d_normalize(&along, w->velocity);
    w->velocity = vec3d_scale(along, speed * dt * 0.001f);
    scratch_position = vec3d_add(scratch_position, vec3d_scale(w->velocity, dt * 0.001f));

    strike_camera_target = strike_point(*w);
    const terrain_height_result under = seam_terrain_height(w->region, scratch_position.x, scratch_position.y);
    const float ground = std::max(0.0f, under.height);
    strike_camera_ground = ground;
    // A console server runs no terrain: its ground is the flat ground every
    // other ground query there answers.
    if (!under.found && !console_device) return;
    const float blast = blast_radius(*w);
    const float above = static_cast<float>(scratch_position.z) - ground;
    if (2.0f * blast > above && strike_camera_mode == 1) strike_camera_mode = 2;
    w->reload = std::max(0, w->reload - dt);
    if (!(blast > above && above < kLowestBlastHeight)) return;
    if (strike_camera_mode == 2) strike_camera_mode = 3;
    if (!(w->mode_bits & kBlastDealt)) {
        w->mode_bits |= kBlastDealt;
        deal_blast(*w, ground);
    }
    w->vanish();
    w->velocity = vec3d();
    w->speed = 0.0f;
    seam_add_crater(w->region, strike_point(*w), blast);
}
