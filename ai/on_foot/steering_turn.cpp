// A computer-run person turning toward its steering point: out of a
// collision, along a detour's waypoints, upright again in the air, and with
// a weapon in hand aiming it; on the ground the weapon tilts in the hand
// instead of the body pitching.
#include <algorithm>

#include "ai/on_foot/weapons.h"
#include "engine/model/model.h"
#include "motion/flight_math.h"
#include "motion/motion_state.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

namespace {

// Angles here count 4096 to the full circle, as the 21 for about 1.85 degrees shows, so this is a
// half turn.
constexpr int32_t kBehind = 2048;
constexpr int32_t kFacesEvasion = 21;  // about 1.85 degrees
constexpr double kWaypointReached = 0.5;
constexpr float kTiltGain = 50.0f, kTiltLow = -1.0f, kTiltHigh = 2.0f;
constexpr float kTurnCap = 75.0f, kTurnDivisor = 2.0f;

const vec3d kWorldUp(0.0, 0.0, 1.0);

vec3d unit(const vec3d& v) {
    vec3d u;
    vec3d_normalize(&u, v);
    return u;
}

// Turns the person's own placement and keeps copies of its axes. Each turn ends in refresh(),
// because the next angle is measured from these copies and would be wrong if they were stale.
struct turning {
    dynamic& d;
    float dt;
    vec3d X, Y, Z;  // forward, side and up axes

    turning(dynamic& o, float dt_s) : d(o), dt(dt_s) { refresh(); }
    void refresh() {
        X = d.placement.axes.column(0);
        Y = d.placement.axes.column(1);
        Z = d.placement.axes.column(2);
    }
    void yaw(int32_t angle, int32_t sign) {
        turn_yaw(&d.placement,
                 d.turn_rate(angle, sign, d.yaw_rate, d.class_record->max_yaw_rate, dt, kTurnCap, kTurnDivisor));
        refresh();
    }
    void pitch(int32_t angle, int32_t sign) {
        turn_pitch(&d.placement,
                   d.turn_rate(angle, sign, d.pitch_rate, d.class_record->max_pitch_rate, dt, kTurnCap, kTurnDivisor));
        refresh();
    }
    void roll(int32_t angle, int32_t sign) {
        turn_roll(&d.placement,
                  d.turn_rate(angle, sign, d.roll_rate, d.class_record->max_roll_rate, dt, kTurnCap, kTurnDivisor));
        refresh();
    }

    // The turn toward the evasion direction ends once the side axis lies
    // square to it, as a craft's does.
    void out_of_collision() {
        int32_t sign;
        // The up axis crossed with a facing direction gives the side axis that goes with it, so
        // the angle from Y to this vector is the yaw still to be made.
        const int32_t angle = vec3d_angle_between(&sign, unit_cross(Z, d.evade_direction), Y, Z);
        if (angle < kFacesEvasion) d.movement_state = kMoveAvoidCollision;
        else yaw(angle, sign);
    }

    // Taking the person's own height makes the waypoint test a purely horizontal one, so a
    // waypoint above or below can still be reached.
    vec3d waypoint_at_own_height(int index) const {
        const vec3d& p = d.pa_list[index].position;
        return vec3d(p.x, p.y, scratch_position.z);
    }

    // Keeps scratch_destination on the current waypoint until the person is within
    // kWaypointReached of it, then moves to the next. Without a list the state goes back to
    // following.
    void along_detour() {
        if (!d.pa_list || d.pa_count <= 0) {
            d.movement_state = kMoveFollow;
            return;
        }
        if (d.movement_state != kMoveAvoidFollow || d.pa_index < 0 || d.pa_index >= d.pa_count) return;
        const vec3d point = waypoint_at_own_height(d.pa_index);
        if (!vec3d_sub(point, scratch_position).is_within(static_cast<float>(kWaypointReached))) {
            scratch_destination = point;
            return;
        }
        // Of three waypoints, reaching index 2 raises the index to 3, which frees the list and
        // resumes following; the destination is left alone in that call.
        if (++d.pa_index >= d.pa_count) {
            d.free_waypoints();
            d.movement_state = kMoveFollow;
            return;
        }
        scratch_destination = waypoint_at_own_height(d.pa_index);
        d.dist_to_goal = vec3d_length(vec3d_sub(scratch_destination, scratch_position));
    }

    // World up crossed with the forward axis is the side axis of a level body, so rolling Y onto
    // it removes the lean without changing where the person faces.
    void upright() {
        int32_t sign;
        const int32_t angle = vec3d_angle_between(&sign, unit_cross(kWorldUp, X), Y, X);
        if (angle != 0) roll(angle, sign);
    }

    // On the ground the aim follows the point by tilting the weapon in the
    // hand; `pitch_rate` holds that tilt while the body cannot pitch.
    void tilt_weapon(const vec3d& u, const vec3d& t, const vec3d& r) {
        const float along = vec3d_dot(t, u);
        // The error is one minus the cosine between barrel and point: a cosine of 0.98 gives 0.02
        // and a step of 1.0. Beyond 60 degrees, where the cosine is under 0.5, the tilt stays put
        // and yaw has to bring the point nearer first.
        const float e = along >= 0.5f ? 1.0f - along : 0.0f;
        vec3d ut;
        vec3d_cross(&ut, u, t);
        // The tilt grows when the point lies below the barrel and shrinks when it lies above.
        d.pitch_rate += vec3d_dot(ut, r) >= 0.0f ? kTiltGain * e : -kTiltGain * e;
        d.pitch_rate = std::clamp(d.pitch_rate, kTiltLow, kTiltHigh);
        kvModel* hand = d.model ? d.model->FindNodeByMeshName("~rweapon") : nullptr;
        if (kvModel* weapon = hand && hand->GetChildCount() > 0 ? hand->GetChild(0) : nullptr)
            weapon->SetRotation(kvVector(d.pitch_rate, 0.0f, 0.0f));
    }

    // Without usable muzzle points the body's forward axis is brought onto the way to the
    // destination. With them the barrel takes its place: r becomes the barrel's side axis, so the
    // final yaw lines up the weapon rather than the chest.
    void toward(const vec3d& w) {
        vec3d t = unit(w), r = Y;
        vec3d muzzle, muzzle_end;
        if (d.weapon_in_hand_model() && fp_hand_weapon_points(&d, &muzzle, &muzzle_end) == 2) {
            vec3d barrel, from;
            vec3d_rotate(&barrel, vec3d_sub(muzzle_end, muzzle), d.placement.axes);
            vec3d_rotate(&from, muzzle, d.placement.axes);
            const vec3d u = unit(barrel);
            r = unit_cross(Z, u);
            // The aim starts at the muzzle, not at the person's position, since the hand's offset
            // would otherwise make the shot pass beside a near point.
            t = unit(vec3d_sub(scratch_destination, vec3d_add(from, scratch_position)));
            if (!d.landed) {
                int32_t sign;
                const int32_t angle = vec3d_angle_between(&sign, unit_cross(t, r), Z, Y);
                if (angle != 0) pitch(angle, sign);
            } else {
                tilt_weapon(u, t, r);
            }
        }
        int32_t sign;
        const int32_t angle = vec3d_angle_between(&sign, unit_cross(Z, t), r, Z);
        if (angle != 0) yaw(angle, sign);
    }
};

// Transit limits only the player's own craft, which may turn outside transit or during atmospheric
// entry.
bool may_turn(const dynamic& d) {
    if (d.status != kStatusActive || d.is_beached()) return false;
    const bool own_craft = player_craft && static_cast<const dynamic*>(player_craft) == &d;
    return !own_craft || transit_mode == 0 || transit_mode == kTransitAtmosphericEntry;
}

}  // namespace

void dynamic::fp_turn_to_target(float dt_s) {
    if (!may_turn(*this)) return;
    turning t(*this, dt_s);
    if (movement_state == kMoveAvoidCollisionTurn) {
        t.out_of_collision();
        return;
    }
    // Must precede the vector below, because the detour may replace scratch_destination.
    t.along_detour();
    const vec3d w = vec3d_sub(scratch_destination, scratch_position);
    if (!landed) t.upright();
    // A point behind gets a half-turn request toward its side, and aiming waits until it is in
    // front. Exactly behind, the sign is 1.
    if (vec3d_dot(w, t.X) < 0.0f) {
        t.yaw(kBehind, vec3d_dot(w, t.Y) > 0.0f ? -1 : 1);
        return;
    }
    t.toward(w);
}
