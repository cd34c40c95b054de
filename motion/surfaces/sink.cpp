// A craft in water: afloat it bobs at its waterline and rocks with the sea;
// a wreck lists, sinks, settles on the seabed and is gone after a while.
#include <algorithm>
#include <cmath>

#include "motion/flight_math.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "motion/surfaces/craft_surfaces.h"
#include "motion/surfaces/surface_steps.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/seams.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

using namespace surface_steps;

namespace {

constexpr int32_t kLongStepMs = 250;  // longer steps skip the water physics
constexpr float kWaterGravity = 97.536f;
constexpr float kBobDown = -6.096f;  // 20 ft/s2 at the waterline
constexpr float kBobUp = 12.192f;    // 40 ft/s2
constexpr float kHorizontalDrag = 0.15f;
constexpr uint32_t kListRoll = 0x18000000;   // 33.75 degrees
constexpr uint32_t kSinkPitch = 0x3f000000;  // 88.59375 degrees
constexpr int16_t kSmallBuoyancyCategory = 32;

bool amphibious(const dynamic& d) { return d.class_record->flags & kClassAmphibious; }
bool sinking(const dynamic& d) { return d.movement_state == kMoveSinking || d.movement_state == kMoveSinkingStranded; }

// Counts a running timer down; true on the step it runs out.
bool runs_out(int32_t& timer, int32_t dt) {
    if (timer <= 0) return false;
    timer = std::max(timer - dt, 0);
    return timer == 0;
}

// Returns false when the craft is gone.
bool water_timers(dynamic& d, int32_t dt) {
    if (d.sink_timer > 0) {
        d.sos |= kSosSinking;
        if (runs_out(d.sink_timer, dt)) {
            if (d.movement_state == kMoveListing) {
                d.movement_state = kMoveSinking;
                d.sink_timer = kSinkingMs;
            } else {
                d.start_listing();
            }
        }
    }
    if (d.seabed_timer > 0) {
        d.sos |= kSosSinking;
        if (runs_out(d.seabed_timer, dt)) {
            // While testing with the log open the player's carrier stays down there.
            if (debug_log && d.is_carrier()) {
                d.seabed_timer = kSeabedPlayerMs;
            } else {
                seam_destroy(&d, nullptr, 0, "Sinking");
                return false;
            }
        }
    }
    return true;
}

int32_t seabed_time(const dynamic& d) {
    if (d.craft_slot >= 0) return kSeabedPlayerMs;
    return d.is_naval() ? kSeabedNavalMs : kSeabedOtherMs;
}

// Cosine of a 16-bit angle from the fixed-point table, 1.0 = 16384.
float table_cos(int64_t angle16) {
    fixed_point c = 0, s = 0;
    fixed_sincos(&c, &s, static_cast<uint32_t>(angle16) << 16);
    return static_cast<float>(c >> 16);
}

uint32_t share_of(uint32_t angle, int32_t part, int32_t whole) {
    return static_cast<uint32_t>(static_cast<int64_t>(angle) * part / whole);
}

// The sea rocks a floating craft; a listing or sinking wreck rolls and
// pitches over as its timer runs.
void rock(dynamic& d, int32_t dt) {
    const int64_t f = static_cast<int64_t>(std::clamp(10000.0f / d.radius, 200.0f, 20000.0f));
    const int64_t ax = static_cast<int64_t>(phase_timers[8]) * f / 100 % 65535;
    const int64_t ay = static_cast<int64_t>(phase_timer_fast) * f / 100 % 65535;
    vec3d wave(table_cos(ax) * step_fade, table_cos(ay) * step_fade, 655350.0);
    vec3d_normalize(&wave, wave);
    const int32_t t = d.sink_timer;
    switch (d.movement_state) {
        case kMoveListing:
            d.placement.axes = mat3{};
            matrix3_rotate_x(&d.placement, share_of(kListRoll, kListingMs - t, kListingMs));
            vec3d_rotate(&wave, wave, d.placement.axes);
            break;
        case kMoveSinking:
            d.placement.axes = mat3{};
            matrix3_rotate_y(&d.placement, share_of(kSinkPitch, kSinkingMs - t, kSinkingMs));
            matrix3_rotate_x(&d.placement, share_of(kListRoll, t, kSinkingMs));
            vec3d_rotate(&wave, wave, d.placement.axes);
            break;
        case kMoveSinkingStranded:
            d.placement.axes = mat3{};
            matrix3_rotate_y(&d.placement, kSinkPitch);
            matrix3_rotate_x(&d.placement, static_cast<uint32_t>(dt) << 17);
            return;
        default:
            break;
    }
    pull_up_toward(d, wave, dt);
}

void afloat(dynamic& d, int32_t dt, float w, float r) {
    const bool down = d.disabled || d.status != kStatusActive || sinking(d);
    const float s = static_cast<float>(dt) * 0.001f;
    if (!amphibious(d)) {
        d.velocity.x *= kHorizontalDrag;
        d.velocity.y *= kHorizontalDrag;
        if (w > 0.0f) {
            float g = kWaterGravity;
            if (d.movement_state == kMoveSinking)
                g = kWaterGravity * static_cast<float>(kSinkingMs - d.sink_timer) / static_cast<float>(kSinkingMs);
            d.velocity.z = d.velocity.z * 0.1f - s * g;
        }
    }
    if (w <= -r) {
        if (!down) {
            d.velocity.x *= 0.5;
            d.velocity.y *= 0.5;
            if (d.velocity.z >= 0.0) {
                if (w < -2.0f * r) d.velocity.z *= 0.5;
                const float buoyancy = r * (d.class_record->category == kSmallBuoyancyCategory ? 5.0f : 25.0f);
                d.velocity.z = std::min(static_cast<float>(d.velocity.z) + buoyancy * 0.1f * s, buoyancy);
            } else {
                d.velocity.z += s * kWaterGravity;
            }
        } else if (d.movement_state != kMoveSinkingStranded) {
            d.velocity.z -= s * kWaterGravity;
        }
    } else if (w > r) {
        if (amphibious(d)) {
            d.movement_state = kMoveNone;
            d.velocity.z -= s * kWaterGravity;
        }
    } else if (std::fabs(w) < r) {
        d.velocity.z += s * (w > 0.0f || down ? kBobDown : kBobUp);
    }
    d.frame_flags &= static_cast<uint8_t>(~kSpeedSpent);
    scratch_position.add(vec3d_scale(vec3d_add(d.velocity, d.push_velocity), s));
    d.push_velocity = vec3d();
    if (std::fabs(w) < r || d.movement_state == kMoveSinkingStranded) rock(d, dt);
}

void on_seabed(dynamic& d, int32_t dt, float b) {
    d.velocity = vec3d();
    const vec3d up = vec3d_scale(d.placement.axes.column(2), d.radius);
    const float ground = surface_height_at(d.region, vec3d_add(scratch_position, up), vec3d_sub(scratch_position, up), nullptr);
    if (!surface_found) return;
    const vec3d n = surface_normal;
    set_heights(d, ground + b + 2.0f * b * static_cast<float>(std::fabs(n.x) + std::fabs(n.y)));
    pull_up_toward(d, n, dt);
}

}  // namespace

void sink(dynamic* craft, int32_t dt) {
    if (!craft || !craft->class_record) return;
    dynamic& d = *craft;
    seam_contrails_off(&d);
    if (!water_timers(d, dt)) return;
    if (dt > kLongStepMs) return;
    const float b = d.base_height();
    const float r = d.radius;
    const float z = static_cast<float>(scratch_position.z);
    const float w = step_fade * (z - b * 0.5f) + (1.0f - step_fade) * b;
    if (sinking(d) && d.velocity.z <= 0.0 &&
        z < seam_terrain_height(d.region, scratch_position.x, scratch_position.y).height + b) {
        d.movement_state = kMoveOnSeabed;
        d.seabed_timer = seabed_time(d);
    }
    if (d.movement_state != kMoveOnSeabed) afloat(d, dt, w, r);
    else on_seabed(d, dt, b);
}
