/*
 * Runs the scripted sequences as a state machine held in `transit_mode`, with `transit_timer`
 * counting down the milliseconds left. A start function sets up craft, camera, mode and countdown;
 * `transit_update` then poses the craft and camera for the time left and calls
 * `transit_end_sequence` once the countdown runs out. That ending either chains on, as from entry
 * to descent to touchdown, or gives the craft and camera back through `common_end`. A sequence
 * needs a camera subject while it runs, because an update without one ends it at once.
 */
#include "motion/transit/transit_sequences.h"

#include <algorithm>

#include "audio/game_sound.h"
#include "motion/controls/controls_seams.h"
#include "motion/seams.h"
#include "motion/transit/transit_dock.h"
#include "motion/transit/transit_seams.h"
#include "motion/transit/transit_state.h"
#include "motion/transit/transit_view.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/palette.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

// Lengths in milliseconds. They are loaded into a timer that counts down, so the `t` in the update
// functions below is the time left, not the time gone.
constexpr int32_t kClimbMs = 7000;
constexpr int32_t kEntryMs = 6000;
constexpr int32_t kDescentMs = 15000;
constexpr int32_t kTouchdownMs = 1500;
constexpr int32_t kLossMs = 8000;
constexpr int32_t kDockApproachMs = 6000;
// Orbit heights above the body's surface: the climb's and entry's start
// orbit, and how far past it the climb ends.
constexpr double kOrbitHeight = 50000.0;
constexpr double kClimbEndHeight = 75000.0;
constexpr float kClimbSpeed = 500.0f;
// The atmospheric entry raises the craft's ceiling by this much until touchdown.
constexpr float kEntryCeilingFactor = 1.5f;

// The camera turns of the loss sequences, per millisecond.
constexpr uint32_t kLossYawPerMs = 0x30000;
// With 2^32 as a full turn, 0x10000 a millisecond is about 5.5 degrees a second; the yaw turns
// three times as fast, about 16.5.
constexpr uint32_t kLossPitchPerMs = 0x10000;

// Converting to unsigned wraps modulo 2^32, so a negative value becomes the matching angle the
// other way round and sums can overflow freely.
uint32_t angle(int32_t a) { return static_cast<uint32_t>(a); }

vec3d unit(const vec3d& v) {
    vec3d u;
    vec3d_normalize(&u, v);
    return u;
}

// The body object of the craft's planet record, or null when it has none.
dynamic* planet_body(player_ship* craft) {
    // Callers must handle null: the climb and the entry refuse to start, while
    // `transit_enter_atmosphere` logs it and carries on.
    region_entry* planet = seam_planet_record(craft);
    return planet ? planet->static_object : nullptr;
}

// Called when the descent begins and again when it ends, so a carrier fighter queues this voice at
// both points.
void voice_if_carrier_fighter(const player_ship* craft) {
    if (craft->is_carrier_fighter()) voice_queue("MOTHER06.WAV", 4000);
}

// The time a sequence lives through in a frame: the world's step of it. A
// frame that hung (the explosion's first draw on a busy machine) would
// otherwise use up a sequence the player never saw.
int32_t sequence_step_ms() { return std::min(frame_ms, kLongestLocalStepMs); }

// Scaling by the limited step keeps the turn rate independent of the frame rate, and a hung frame
// cannot swing the camera far round.
void turn_loss_camera(view_globals& v) {
    v.camera_yaw -= angle(sequence_step_ms()) * kLossYawPerMs;
    v.camera_pitch -= angle(sequence_step_ms()) * kLossPitchPerMs;
}

// Keeps the craft closing in on a moving target by flying faster than the target's own set speed:
// a target at 40 gives 140, one at 200 gives 250.
void dock_approach_speed(player_ship* craft, const dynamic* target) {
    const float set = target->set_speed;
    craft->speed = set + (set < 100.0f ? 100.0f : 50.0f);
    craft->set_speed = craft->speed;
}

// Shared last step of the sequences that return control. It clears the selected target, so an
// ending that still needs the target must use it before calling this.
void common_end(player_ship* craft) {
    view_globals& v = view();
    transit_mode = kTransitNone;
    v.camera_external = false;
    // With no subject, later updates go straight to `transit_end_sequence`, which returns early
    // because the mode is already `kTransitNone`.
    v.camera_subject = nullptr;
    v.camera_mode = kCameraOrbit;
    craft->set_target(nullptr);
    craft->selected_target() = nullptr;
    craft->sensor_boost = 0;
    // The tests run in rising priority: when several flags are set the last match wins, and a
    // craft with none of them gets the fighter slot.
    int slot = kViewFighter;
    if (craft->is_carrier) slot = kViewCarrier;
    if (craft->is_shuttle) slot = kViewShuttle;
    if (craft->is_vehicle) slot = kViewVehicle;
    v.view_slot = slot;
    seam_radar_mark_rebuild();
    palette_pulse_level = -1;  // the region's colour ramp is worked out again
    seam_radar_cycle_target(0);
}

// Back under the player's command after the arrival or the touchdown.
void release_craft(player_ship* craft) {
    cockpit_trail_off(craft);
    craft->autopilot = 0;
    if (!transit_on_ground_kind(craft)) craft->shown_speed() = craft->is_carrier ? 10 : 100;
    craft->transit_active = 0;
    common_end(craft);
}

// Over the 6000 ms the orbit shrinks from 290000 to 50000 above the body's radius (6000 * 40 +
// 50000 at the start) while the camera closes in from 3.4 to 0.4 radii. The yaw swings back by
// 22.5 degrees, and the pitch goes from five sixths of -56.25 degrees to the whole of it.
void update_entry(player_ship* craft, view_globals& v) {
    const int32_t t = transit_timer;
    const double body_radius = craft->orbit_body ? craft->orbit_body->radius : 0.0;
    craft->orbit_radius = static_cast<int32_t>(t * 40.0 + kOrbitHeight + body_radius);
    v.camera_distance = static_cast<float>(t * 0.0005 + 0.4);
    v.camera_yaw = 0x41000000u + angle(mul_div(0x10000000, t, kEntryMs));
    v.camera_pitch = angle(mul_div(static_cast<int32_t>(0xD8000000u), 36000 - t, 36000));
    seam_shield_flare(craft, vec3d(0, -5, 1), true);
}

// Two camera shots over 15 seconds: a fixed camera for the first five, then an orbiting one for
// the last ten. At exactly 10000 neither branch runs and the camera keeps its last setting.
void update_descent(player_ship* craft, view_globals& v) {
    const int32_t t = transit_timer;
    if (t > 10000) {
        // The entry leaves the camera in orbit mode, so this block runs on the first descent frame
        // and the mode test then skips it. The camera thus stays at one point while the craft
        // moves on; setting the position again each frame would drag it along.
        if (v.camera_mode != kCameraFixed) {
            seam_tunnel_effect(0);
            v.camera_fixed_position = vec3d_add(craft->position, vec3d(-100, -350, -500));
            v.camera_external = true;
            v.camera_mode = kCameraFixed;
            v.camera_subject = craft;
            v.view_slot = kViewSequence;
        }
    } else if (t < 10000) {
        // Time since the second shot began. The distance eases from 3 to 2 radii in its first 2500
        // ms (2500 * 0.0004 = 1) and then holds, while the pitch turns about 91 degrees over the
        // full ten seconds.
        const int32_t gone = 10000 - t;
        v.camera_external = true;
        v.camera_mode = kCameraOrbit;
        v.camera_subject = craft;
        v.camera_yaw = 0x81000000u - angle(mul_div(0x10000000, gone, 8000));
        v.camera_pitch = 0xF80320FFu - angle(mul_div(0x41000000, gone, 10000));
        v.camera_distance = 3.0f - std::min(1.0f, gone * 0.0004f);
    }
    seam_shield_flare(craft, vec3d(0, -5, 1), false);
}

void update_dock_approach(player_ship* craft, view_globals& v) {
    const dynamic* target = craft->selected_target();
    if (craft->region && !craft->region->surface && target) {
        craft->velocity = vec3d();
        dock_approach_speed(craft, target);
        place_look_at(craft, craft->position, target->position);
    }
    v.camera_distance = static_cast<float>((kDockApproachMs - transit_timer) * 0.0005 + 1.28);
}

}  // namespace

void cockpit_trail_on(dynamic* d) {
    if (d->state_bits & kCockpitTrailRunning) return;
    d->state_bits |= kCockpitTrailRunning;
    seam_cockpit_contrail(d, true);
}

void cockpit_trail_off(dynamic* d) {
    if (!(d->state_bits & kCockpitTrailRunning)) return;
    // `~` yields an int, so the cast brings the mask back to a byte before it is applied.
    d->state_bits &= static_cast<uint8_t>(~kCockpitTrailRunning);
    seam_cockpit_contrail(d, false);
}

// Poses the running sequence from the time left, then takes this frame's step off the timer, so
// the ending runs in the same call that uses up the countdown. Modes without a case here, such as
// the touchdown, just wait for the timer.
void transit_update() {
    view_globals& v = view();
    player_ship* craft = player_craft;
    if (!v.camera_subject || !craft) {
        transit_end_sequence();
        return;
    }
    switch (transit_mode) {
    case kTransitClimb:
        seam_shield_flare(craft, vec3d(0, 1, 1), true);
        break;
    case kTransitArrival:
        // During the last five seconds the arrival is shown from the fixed camera position with
        // its angles zeroed.
        if (transit_timer < 5000) {
            v.camera_yaw = v.camera_pitch = v.camera_roll = 0;
            v.camera_mode = kCameraFixed;
        }
        break;
    case kTransitCraftLost:
        // For the first two of the eight seconds the camera just backs away; the turning joins in
        // after that.
        if (transit_timer < 6000) turn_loss_camera(v);
        v.camera_distance += transit_camera_step;
        break;
    case kTransitCarrierLost:
        turn_loss_camera(v);
        break;
    case kTransitEntry:
        update_entry(craft, v);
        break;
    case kTransitDescent:
        update_descent(craft, v);
        break;
    case kTransitDockApproach:
        update_dock_approach(craft, v);
        break;
    default:
        break;
    }
    // A mode whose timer is already 0 is not ended here. An overshoot is dropped rather than
    // carried over: with 5 ms left and a 16 ms step the timer reaches -11, and a following descent
    // still gets its full 15000.
    if (transit_timer > 0) {
        transit_timer -= sequence_step_ms();
        if (transit_timer <= 0) transit_end_sequence();
    }
}

// Finishes the current sequence whatever time was left, since `transit_update` also comes here
// when the craft or the camera subject is missing. The timer is cleared first so that the chained
// cases below can load their own countdown.
void transit_end_sequence() {
    transit_timer = 0;
    player_ship* craft = player_craft;
    if (transit_mode == kTransitNone) return;
    if (!craft) {
        transit_mode = kTransitNone;
        return;
    }
    switch (transit_mode) {
    case kTransitClimb:
        // Puts the craft exactly on the end point of the climb, wherever its flight has got to by
        // now.
        set_position(craft, craft->sequence_point);
        // Drops the two low autopilot bits and leaves the others, unlike `release_craft`, which
        // clears the whole field.
        craft->autopilot &= static_cast<uint8_t>(~0x03);
        if (craft->class_record) craft->set_speed = static_cast<float>(craft->class_record->top_speed);
        craft->transit_active = 0;
        seam_tunnel_effect(-1);
        common_end(craft);
        return;
    case kTransitArrival:
        release_craft(craft);
        return;
    case kTransitCraftLost:
        transit_mode = kTransitNone;
        // A pilot who bailed out keeps that state. For the rest, the write-off must be tested
        // before the state is overwritten, because a fighter already stowed is not written off
        // again.
        if (craft->flight_state != kFlightBailedOut) {
            if (craft->is_carrier_fighter() && craft->flight_state != kFlightStowed) seam_bay_write_off(craft->craft_slot);
            craft->flight_state = kFlightStowed;
        }
        seam_crew_messages_clear();
        return;
    case kTransitCarrierLost:
        transit_mode = kTransitNone;
        // Like the craft's loss, this ending does not go through `common_end`, so the external
        // camera and the view slot stay as they are.
        player_ships[kSlotCarrier].flight_state = kFlightStowed;
        seam_lose_carrier_contents();
        seam_crew_messages_clear();
        return;
    case kTransitEntry:
        craft->movement_state = kMoveFollow;
        craft->ai_tactic = kTacticWayfollow;
        transit_enter_atmosphere();
        // Has to follow `transit_enter_atmosphere`, which clears these same two bits.
        craft->autopilot |= 0x03;
        transit_mode = kTransitDescent;
        transit_timer = kDescentMs;
        if (!transit_on_ground_kind(craft)) craft->shown_speed() = 250;
        craft->landed_flags = 0;
        voice_if_carrier_fighter(craft);
        seam_tunnel_effect(0);
        return;
    case kTransitDescent:
        voice_if_carrier_fighter(craft);
        seam_contrails_on(craft);
        transit_mode = kTransitTouchdown;
        transit_timer = kTouchdownMs;
        return;
    case kTransitTouchdown:
        craft->ceiling_factor = 1.0f;  // the entry's raise ends with the touchdown
        // Replaces the 1000 that `transit_enter_atmosphere` set for the descent.
        craft->hold_altitude = -1.0f;
        seam_tunnel_effect(-1);
        release_craft(craft);
        return;
    case kTransitDockApproach: {
        // Docking reads the selected target, so it comes before `common_end` clears it. For a
        // target of another kind the craft is simply handed back.
        const int kind = transit_dock_kind(craft->selected_target());
        if (kind == kDockHeadquarters) transit_dock_hq();
        else if (kind == kDockStation) transit_dock_station();
        common_end(craft);
        return;
    }
    default:
        transit_mode = kTransitNone;
        return;
    }
}

// Moves the craft to the surface region and sets it up for the descent: raised ceiling, twice its
// cruise speed, a hold altitude of 1000 and the smoke trail. Without a planet record the move is
// skipped but the flight settings are still made.
void transit_enter_atmosphere() {
    player_ship* craft = player_craft;
    if (!craft) return;
    seam_terrain_refresh();
    craft->ceiling_factor = kEntryCeilingFactor;
    if (dynamic* body = planet_body(craft)) seam_tac_enter_planet(craft, body, 0, true);
    else debug_log_printf("transit: entry without a planet record\n");
    craft->autopilot &= static_cast<uint8_t>(~0x03);
    if (craft->class_record) craft->set_speed = 2.0f * static_cast<float>(craft->class_record->cruise_speed);
    craft->hold_altitude = 1000.0f;
    cockpit_trail_on(craft);
}

void transit_start_orbit_climb() {
    player_ship* craft = player_craft;
    if (!craft) return;
    region* old_region = craft->region;
    dynamic* body = planet_body(craft);
    // Checked before anything is changed, so a refused climb leaves the craft and camera as they
    // were.
    if (!body) {
        debug_log_printf("transit: climb without a planet record\n");
        return;
    }
    const double r = body->radius;
    craft->orbit_body = body;
    craft->orbit_radius = static_cast<int32_t>(r + kOrbitHeight);
    const vec3d centre = body->position;
    // The climb runs straight up the y axis from the body's centre, wherever on the surface the
    // craft was. It starts 50000 above the radius and aims for 75000, a stretch of 25000.
    const vec3d top = vec3d_add(centre, vec3d(0, r + kClimbEndHeight, 0));
    craft->sequence_point = top;
    craft->transit_point = top;
    const vec3d start = vec3d_add(centre, vec3d_scale(unit(vec3d_sub(top, centre)), static_cast<float>(r + kOrbitHeight)));
    seam_terrain_refresh();
    // The climb takes place in the region that holds the planet's surface. If there is no parent
    // region, the craft is moved within its old one.
    region* space = old_region ? old_region->parent : nullptr;
    if (space) region_load(space, 1, 1);
    seam_move_to_region(craft, start, top, old_region, space ? space : old_region);
    view_globals& v = view();
    const double cr = craft->radius;
    // The camera waits a tenth of the way up the climb, 2500 above the start, and is set off
    // sideways by multiples of the craft's radius so that larger craft get more room. A radius of
    // 10 gives an offset of -40 in x and -80 in z.
    v.camera_fixed_position = vec3d_add(start, vec3d_sub(vec3d_scale(vec3d_sub(top, start), 0.1f), vec3d(4 * cr, 0, 8 * cr)));
    v.camera_external = true;
    v.camera_mode = kCameraFixed;
    v.camera_subject = craft;
    craft->weapon_attached = 0;
    craft->autopilot |= 0x01;
    v.view_slot = kViewSequence;
    craft->speed = craft->set_speed = kClimbSpeed;
    craft->velocity = vec3d_scale(unit(vec3d_sub(top, start)), kClimbSpeed);
    craft->transit_active = 1;
    craft->set_target(nullptr);
    craft->radar_contact = -1;
    craft->ai_tactic = kTacticWayfollow;
    transit_mode_set(kTransitClimb, kClimbMs);
    seam_tunnel_effect(0);
}

void transit_start_atmosphere_entry(const vec3d& centre) {
    player_ship* craft = player_craft;
    if (!craft) return;
    dynamic* body = planet_body(craft);
    if (!body) {
        debug_log_printf("transit: entry without a planet record\n");
        return;
    }
    // Direction from the centre to the craft, so the orbit point set below lies on the craft's own
    // side of the body.
    const vec3d d = unit(vec3d_sub(craft->position, centre));
    craft->orbit_body = body;
    craft->orbit_radius = static_cast<int32_t>(body->radius + kOrbitHeight);
    craft->sequence_point = vec3d_add(centre, vec3d_scale(d, static_cast<float>(craft->orbit_radius)));
    craft->orbit_centre = centre;
    view_globals& v = view();
    v.camera_external = true;
    v.camera_mode = kCameraOrbit;
    v.camera_subject = craft;
    // Starting values for yaw and pitch; `update_entry` works out both angles and the distance
    // from the first update on.
    v.camera_yaw = 0;
    v.camera_pitch = 0xD8000000u;
    v.camera_roll = 0;
    craft->weapon_attached = 0;
    craft->step_pitch = 0;
    craft->step_roll = 0x7FFF;
    craft->transit_active = 1;
    craft->set_target(nullptr);
    craft->radar_contact = -1;
    craft->autopilot |= 0x01;
    v.view_slot = kViewSequence;
    craft->movement_state = kMoveFixedOrbit;
    craft->ai_tactic = kTacticOrbit;
    // The orbit speed grows with the body, at a twentieth of its radius: a radius of 20000 gives
    // 1000.
    craft->speed = craft->set_speed = body->radius * 0.05f;
    transit_mode = kTransitEntry;
    craft->landed_flags = 0;
    transit_timer = kEntryMs;
    seam_contrails_off(craft);
    seam_tunnel_effect(0);
    voice_queue("MOTHER12.WAV", 4000);
}

void transit_start_dock_approach() {
    player_ship* craft = player_craft;
    if (!craft) return;
    dynamic* target = craft->selected_target();
    if (!target) return;
    view_globals& v = view();
    v.camera_external = true;
    v.camera_mode = kCameraDock;
    v.camera_subject = craft;
    v.camera_yaw = 0xF4EE0000u;
    v.camera_pitch = 0xF67E0000u;
    v.camera_roll = 0;
    v.camera_distance = 1.28f;
    v.view_slot = kViewSequence;
    transit_mode_set(kTransitDockApproach, kDockApproachMs);
    craft->transit_active = 1;
    const vec3d away = unit(vec3d_sub(craft->position, target->position));
    // Moves the craft at once to two target radii from the target's centre, on the line it was
    // already on, and faces it inwards. With a radius of 300 it starts 600 away.
    place_look_at(craft, vec3d_add(target->position, vec3d_scale(away, 2.0f * target->radius)), target->position);
    seam_contrails_on(craft);
    craft->velocity = vec3d();
    if (craft->region && craft->region->surface) {
        // `update_dock_approach` leaves the speed alone on a surface, so this value lasts for the
        // whole approach there.
        craft->speed = craft->set_speed = 40.0f;
    } else {
        const float set = target->set_speed;
        // A first value for space: the first `update_dock_approach` sets the speed again, with its
        // own margin of 50 for targets at 100 or faster.
        craft->speed = set + (set < 100.0f ? 100.0f : 10.0f);
        craft->set_speed = craft->speed;
    }
}

namespace {
// `state_first` decides whether the craft already counts as lost when the camera view is set; that
// order is the one difference between the two public starts. A craft already lost is left alone,
// so a repeated call does not restart the countdown.
void start_loss(bool state_first) {
    player_ship* craft = player_craft;
    if (!craft || craft->flight_state == kFlightLost) return;
    if (state_first) craft->flight_state = kFlightLost;
    seam_camera_set_view(3, kCameraOrbit, 2.0f);
    if (!state_first) craft->flight_state = kFlightLost;
    view_globals& v = view();
    v.camera_distance *= 0.5f;
    transit_mode_set(kTransitCraftLost, kLossMs);
    // The step is fixed here, from the halved distance, so the camera backs away evenly instead of
    // speeding up. A distance of 2 becomes 1 and then grows by 0.25 per update.
    transit_camera_step = v.camera_distance * 0.25f;
}
}  // namespace

void transit_start_loss_camera() { start_loss(true); }
void transit_start_loss_camera2() { start_loss(false); }

// The carrier's record is checked first so that a second call does not restart the sequence. The
// player is then switched to the carrier, and the camera set, before the record is marked lost.
void transit_start_death_camera() {
    player_ship& carrier = player_ships[kSlotCarrier];
    if (carrier.flight_state == kFlightLost) return;
    transit_switch_craft(kSlotCarrier);
    seam_camera_set_view(7, kCameraOrbit, 2.0f);
    carrier.flight_state = kFlightLost;
    transit_mode_set(kTransitCarrierLost, kLossMs);
}
