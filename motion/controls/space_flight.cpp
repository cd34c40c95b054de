// The player's flying craft (carrier, fighter, shuttle) in space or hovering:
// steering inputs into turn rates, VTOL hover and altitude hold, and the
// thrust and smoothed rotation of the step. The craft physics integrates the
// position with the thrust value left in `speed`.
#include <algorithm>
#include <cmath>

#include "motion/controls/controls_seams.h"
#include "motion/controls/flight_common.h"
#include "motion/controls/flight_keys.h"
#include "motion/flight.h"
#include "motion/flight_math.h"
#include "motion/surface_query.h"
#include "motion/update_steps.h"
#include "shell/input/key_queue.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace player_flight {

bool flying(const player_ship& p) { return p.is_carrier || p.is_fighter || p.is_shuttle; }

bool ground_handling(const player_ship& p) { return flying(p) && (p.landed || p.is_in_water()); }

// Crew skill and tow percent are both hundredths, hence the division by 10000: a top speed of 1000
// with skill 80 and tow 50 gives 400. Without a class record max_speed() is 0, and so is this.
int32_t max_speed_now(const player_ship& p) {
    return mul_div(p.max_speed(), p.crew_skill() * p.tow_speed_percent(), 10000);
}

// NaN becomes 0 and huge values stop at the int32_t limits. The cast goes through int32_t because
// converting a negative double straight to an unsigned type is undefined; this way -1.5 becomes -1
// and wraps to 0xFFFFFFFF.
uint32_t angle_units(double units) {
    if (!(units == units)) return 0;
    const double t = std::clamp(std::trunc(units), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
    return static_cast<uint32_t>(static_cast<int32_t>(t));
}

// Unsigned negation wraps modulo 2^32, so yaw and roll turn against the sense of the matrix call;
// an angle of 1 is passed as 0xFFFFFFFF.
void yaw_left(placement* p, uint32_t angle) { matrix3_rotate_z(p, 0u - angle); }
void pitch_up(placement* p, uint32_t angle) { matrix3_rotate_y(p, angle); }
void roll_right(placement* p, uint32_t angle) { matrix3_rotate_x(p, 0u - angle); }

}  // namespace player_flight

namespace {

using namespace flight_keys;

constexpr int kEngineSystem = 3;
constexpr int kForwardThrust = 3, kReverseThrust = 4;
constexpr float kHoverClearance = 15.24f;  // metres
constexpr float kAltitudeHoldFloor = 30.48f;
// Lies just above the floor, so a hold reset to it does not meet the floor test again and stays
// above 0. A hold at 0 or below would switch altitude hold off.
constexpr float kAltitudeHoldLowest = 30.6324f;

// How close to the ground a hovering craft is lifted and levelled; held Z lets it sink lower.
float hover_clearance = kHoverClearance;

struct translation_keys {
    bool lift, sink, forward, back, left, right;
};

// A held Alt, Ctrl or Shift blanks all six, so key combinations built on these letters do not push
// the craft.
translation_keys read_translation_keys() {
    const bool modifier = key_down(kLeftAlt) || key_down(kLeftCtrl) || key_down(kLeftShift);
    auto held = [&](int scan) { return !modifier && key_down(scan); };
    return {held(kF), held(kZ), held(kW), held(kS), held(kA), held(kD)};
}

bool over_surface(const dynamic& d) { return d.region && d.region->surface; }

// Hover: the translation keys push the craft, the ground lifts it, drag slows it.
void hover(player_ship& p, const translation_keys& k, int32_t ms, float s) {
    int lift = 0, side = 0;
    int16_t forward = 0;
    float scale = 1.0f;
    if (over_surface(p)) {
        // The surface is looked for from radius + 1 above the centre to as far below it, along the
        // craft's own up axis.
        const vec3d up = vec3d_scale(p.placement.axes.column(2), p.radius + 1.0f);
        const float below = surface_height_at(p.region, vec3d_add(p.position, up), vec3d_sub(p.position, up), nullptr);
        const float ground = std::max(below + p.base_height(), 0.0f);
        const float height = static_cast<float>(p.position.z) - ground;
        if (hover_clearance > height) {
            // Sinking lowers the clearance by 5 per second, 0.25 in a 50 ms step, down to 0.
            // Without the key a craft in this branch gets the full clearance back.
            hover_clearance = k.sink ? std::max(hover_clearance - ms * 0.005f, 0.0f) : kHoverClearance;
            lift += 50;
            // Weakens the sink key near the ground: at height 2 and throttle 50 it pushes down by
            // 100 * 0.4 = 40 against the 50 of ground lift, so the craft still rises. A negative
            // height turns the key's push into lift.
            scale = height * 0.2f;
            player_auto_level(ms);
        }
    }
    const int throttle = p.throttle_percent();
    if (k.sink) lift -= static_cast<int>(throttle * 2 * scale);
    if (k.lift) lift += throttle * 2;
    if (k.left) side -= throttle * 2;
    if (k.right) side += throttle * 2;
    if (k.back) forward = static_cast<int16_t>(forward - throttle * 2);
    if (k.forward) forward = static_cast<int16_t>(forward + throttle * 2);
    if (lift != 0 || side != 0 || forward != 0) {
        // Multiplying by the step's seconds keeps the push per second the same at different frame
        // lengths. At throttle 50 the forward key adds 100 * 4 * 0.1 = 40 per second and the lift
        // key 100.
        const vec3d local = vec3d_scale(vec3d(forward * 4.0, side * 4.0, lift * 10.0), 0.1f * s);
        vec3d push;
        vec3d_rotate(&push, local, p.placement.axes);
        p.velocity.add(push);
    }
}

}  // namespace

int dynamic::max_speed() const { return class_record ? class_record->top_speed : 0; }

void dynamic::space_flight(int32_t ms) {
    player_ship* p = update_steps::player_record(this);
    if (!p || !class_record) return;
    const translation_keys keys = read_translation_keys();
    const int32_t throttle = p->throttle_percent();
    if (ms == 0) return;
    const float s = static_cast<float>(ms) / 1000.0f;
    const dynamic_class& c = *class_record;
    // Full key deflection (500) asks for 1/1.65, 1/1.5 and 1/1.75 of the class's rates.
    const float pitch_rate = p->pitch_input * kDegreeUnits * c.max_pitch_rate * 0.002f / 1.65f;
    const float roll_rate = p->roll_input * kDegreeUnits * c.max_roll_rate * 0.002f / 1.5f;
    const float yaw_rate = p->yaw_input * kDegreeUnits * c.max_yaw_rate * 0.002f / 1.75f;

    // The rates were taken from the inputs before this call and are stored after it, so whatever
    // hovering does to inputs or rates does not change this step's turn.
    if (p->vtol_mode == 1) hover(*p, keys, ms, s);
    p->pitch_turn.rate = pitch_rate;
    p->roll_turn.rate = roll_rate;
    p->yaw_turn.rate = yaw_rate;
    if (p->vtol_mode == 1) {
        // Hover drag takes the step's seconds as a share of the velocity: 5 percent in 50 ms.
        velocity = vec3d_sub(velocity, vec3d_scale(velocity, s));
    } else if (over_surface(*this) && hold_altitude > 0.0f) {
        const float step = 5.0f * s + 1.0f;
        if (keys.lift) hold_altitude += step;
        if (keys.sink) hold_altitude -= step;
        if (hold_altitude <= kAltitudeHoldFloor) hold_altitude = kAltitudeHoldLowest;
    }
    thrust_and_turn(s);
    // Puts back the throttle read at the start, so a value left there by the calls in between does
    // not outlast the step.
    p->throttle_percent() = throttle;
    // Repeated small rotations gather rounding error, which would slowly skew and stretch the
    // axes.
    if (placement.changed) mat3_orthonormalize(&placement);
}

// Needs the turn rates stored beforehand. A nonzero approach_state leaves `speed` as it was, but
// the turns below still run.
void dynamic::thrust_and_turn(float s) {
    player_ship* p = update_steps::player_record(this);
    if (!p || !class_record) return;
    const double step_ms = std::round(s * 1000.0);  // frames are whole milliseconds
    if (p->approach_state == 0) {
        const bool ground = player_flight::ground_handling(*p);
        int32_t target = mul_div(p->throttle_percent(), p->requested_speed, 100);
        float v = vec3d_length(velocity);
        if (v == 0.0f) v = 1.0f;
        vec3d local;
        vec3d_unrotate(&local, velocity, placement.axes);
        // Backward flight counts as negative, so the shortfall includes the stop: a target of 100
        // at -50 is 150 short.
        if (local.x < 0.0) v = -v;
        int32_t top = player_flight::max_speed_now(*p);
        float a = class_record->acceleration;
        if (p->is_carrier) {
            // A carrier's engine level below 5 gives no speed and no acceleration; from 5 up each
            // level is a tenth, so level 7 turns 1000 into 700.
            const int level = seam_carrier_system_level(kEngineSystem);
            if (level < 5) {
                top = 0;
                a = 0.0f;
            } else {
                top = top * level / 10;
            }
        }
        // The cut is stored, so the requested speed does not spring back when the limit rises
        // again.
        p->requested_speed = std::min(p->requested_speed, top);
        target = std::min(target, top);
        if (p->vtol_mode != 1 && (p->thrust_up || p->thrust_down)) {
            // Off the ground, held thrust closes four fifths of the gap to 1: 0.5 becomes 0.9, and
            // reverse later takes a quarter of that, 0.225. On the ground it is a tenth of the
            // class's value.
            a = ground ? a * 0.1f : 1.0f - (1.0f - a) * 0.2f;
            if (p->thrust_up) {
                target = top;
                seam_request_power(p, kForwardThrust, static_cast<int>(a));
            } else {
                target = -top;
                a *= 0.25f;
                seam_request_power(p, kReverseThrust, static_cast<int>(a));
            }
        } else {
            seam_request_power(p, kForwardThrust, static_cast<int>(a / 50.0f));
        }
        if (a >= 0.0f) {
            // `a` is the share of the shortfall gained per second, taken
            // over 50 ms steps: the speed closes in as fast at any frame length.
            a = crew_skill() * tow_speed_percent() * 0.0001f * a;
            // The floor of 0 keeps the share from going negative when `a` is above 20. With `a` at
            // 0.9 a 50 ms step keeps 0.955, so a shortfall of 200 yields a gain of 9.
            const double kept = share_after(std::max(0.0, 1.0 - a * kReferenceStepMs * 0.001), step_ms);
            speed = static_cast<float>((static_cast<float>(target) - v) * (1.0 - kept));
        } else {
            speed = 0.0f;
        }
    }
    // Each axis keeps a share of its last rate per 50 ms step: a steady input
    // settles at rate / (1 - share), as soon in seconds at any frame length.
    const auto smooth = [&](player_ship::turn_axis& t, double share) {
        const double kept = share_after(share, step_ms);
        // With share 0.5 and a steady rate of 10, 50 ms steps give 10, 15, 17.5 and so on toward
        // 20. At rate 0 the remainder dies away, so a released control stops turning gradually.
        t.accumulator = t.rate * (1.0 - kept) / (1.0 - share) + t.accumulator * kept;
        t.applied = t.accumulator;
    };
    // A larger share answers more slowly and settles higher: roll at 2 times its rate, pitch at
    // about 2.86 and yaw at 4.
    smooth(p->roll_turn, 0.5);
    smooth(p->pitch_turn, 0.65);
    smooth(p->yaw_turn, 0.75);
    // Rotations do not commute, so swapping yaw, pitch and roll would give a different attitude
    // for the same input.
    player_flight::yaw_left(&placement, player_flight::angle_units(s * p->yaw_turn.applied));
    player_flight::pitch_up(&placement, player_flight::angle_units(s * p->pitch_turn.applied));
    player_flight::roll_right(&placement, player_flight::angle_units(s * p->roll_turn.applied));
}
