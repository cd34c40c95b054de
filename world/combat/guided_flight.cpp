// One flight step of a guided weapon: along its nose, into the ground on a
// planet surface, the lock-on and fall of an orbit-to-surface strike, and
// homing on its target with lead, with the electronic disruption a target
// with its shields up starts against it.
#include <algorithm>

#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/combat/fire_common.h"
#include "world/combat/shots.h"
#include "world/combat/weapon_fire.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

namespace {

constexpr uint8_t kDisrupted = 0x80;  // mode bit of a target whose disruption runs
constexpr float kTurnRate = 2000.0f;
constexpr uint8_t kPlanetWideWeapon = 10;

float terrain_below(const region* r, const vec3d& p) {
    const float h = seam_terrain_height(r, p.x, p.y).height;
    return h < 0.0f ? 0.0f : h;
}

// Lead factor by range: none inside 500 m, less inside 1 km, more beyond.
float lead_factor(float d) {
    float lead = d > 1000.0f ? (d - 1000.0f) * 0.001f : d > 500.0f ? -(d - 500.0f) * 0.001f : 0.0f;
    return std::clamp(lead, -1.5f, 2.0f);
}

// The local player's craft learns of a weapon homing on it.
void report_incoming(const dynamic& w, float range) {
    incoming_weapons& in = player_incoming;
    if (range < in.distance) {
        in.distance = range;
        in.point = scratch_position;
    }
    ++in.counts[0];
    ++in.counts[1];
    const uint8_t kind = w.class_record->weapon_kind;
    if (kind >= 1 && kind <= 4) in.warnings |= kIncomingMissile;
    else if (kind != kPlanetWideWeapon) in.warnings |= kIncomingOther;
}

int32_t turn(dynamic& w, const vec3d& toward, int32_t cap) {
    turn_request r;
    r.a = toward;
    r.b = w.placement.axes.column(0);
    r.rate = kTurnRate;
    r.max_step = cap;
    return w.turn_toward(r);
}

}  // namespace

void guided_flight(dynamic* w, int32_t dt) {
    if (w->region) w->region->flags |= kRegionWeaponMoved;
    if (w->ai_order != kOrderOtsTargetLock) {
        // Along the nose at the weapon's speed: adding it to the velocity each
        // step would double the speed every step, as the speed is read back
        // from the velocity below.
        w->velocity = vec3d_scale(w->placement.axes.column(0), w->speed);
        scratch_position = vec3d_add(scratch_position, vec3d_scale(w->velocity, dt * 0.001f));
        if (w->region && w->region->surface && terrain_below(w->region, scratch_position) > scratch_position.z) {
            if (w->status == kStatusActive) seam_destroy(w, nullptr, 0, "Ground Impact");
            return;
        }
    }
    if (w->status == kStatusActive && w->ai_order == kOrderEnterAtmosphere) {
        w->contrails_on();
        ots_lock_on(w);
    }
    w->speed = vec3d_length(w->velocity);
    if (w->speed > 0.5f) {
        vec3d along;
        vec3d_normalize(&along, w->velocity);
        turn(*w, along, 0x4000);
    }
    if (w->ai_order == kOrderOtsTargetLock) {
        // Falling on its strike point: nothing to home on.
        ots_impact(w, dt);
        if (w->status != kStatusActive) return;
        w->dist_to_goal = vec3d_length(vec3d_sub(w->vectors_c[1], scratch_position));
        w->commit_position();
        return;
    }
    if (!w->target) {
        w->speed = 0.0f;
        w->commit_position();
        return;
    }
    vec3d steer;
    w->aim_point(steer, false);
    const float range = vec3d_length(vec3d_sub(steer, scratch_position));
    w->dist_to_goal = range;
    dynamic* t = w->target;
    if (local_player && t == player_craft) report_incoming(*w, range);
    vec3d homing;
    bool lead_given = false;
    if (t->flags & kDynFull) {
        const float lead = lead_factor(range);
        vec3d_normalize(&homing, vec3d_sub(vec3d_add(t->position, vec3d_scale(t->velocity, lead)), scratch_position));
        lead_given = true;
        const dynamic_class& c = *w->class_record;
        if (seam_craft_can_fire(t) && lead < 2.0f && w->lifetime < c.lifetime - 10000 && w->arm_timer == 0 &&
            !(t->mode_bits & kDisrupted) && t->shields > 0) {
            t->mode_bits |= kDisrupted;
            if (debug_log && debug_level > 1) debug_log_printf("%s EMD enabled\n", label_of_object(t));
            dynamic_jink(t);
        }
    }
    if (!lead_given) vec3d_normalize(&homing, vec3d_sub(steer, scratch_position));

    bool accelerate = false, slow = false;
    const float f = std::min(range / 1000.0f, 1.0f);
    if (vec3d_dot(vec3d_sub(steer, scratch_position), homing) < 0.0f) {
        // Overshot: coast, and swing round when far past.
        if (range > 2000.0f) matrix3_rotate_z(&w->placement, static_cast<uint32_t>(0x40000000u / 1000u * dt));
    } else {
        const int32_t e = turn(*w, homing, static_cast<int32_t>(750.0f + 1250.0f * (1.0f - f)));
        if (e < 175 && range > 50.0f) accelerate = true;
        else if (e < 175 && range > 10.0f) slow = true;
        if (e > 300) slow = true;
        w->movement_state = 2;
    }
    const dynamic_class& c = *w->class_record;
    if (accelerate)
        w->speed += dt * (c.cruise_speed + (c.top_speed - c.cruise_speed) * f - w->speed) * c.acceleration * 0.001f;
    else if (slow)
        w->speed += dt * (c.launch_speed + (c.cruise_speed - c.launch_speed) * f - w->speed) * c.acceleration * 0.001f;
    if (accelerate || slow) w->commit_position();
}
