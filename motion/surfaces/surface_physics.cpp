// A craft on a planet surface after its integration: the aircraft's sink
// toward the ground and its altitude ceiling, touchdown and splashdown with
// their impact damage, the map-edge lift, and staying landed or taking off.
#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/game_sound.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "motion/surfaces/craft_surfaces.h"
#include "motion/surfaces/surface_steps.h"
#include "motion/surfaces/surfaces_seams.h"
#include "motion/update_steps.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/seams.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

using namespace surface_steps;

namespace {

constexpr float kNoJinkHeight = 304.8f;   // 1000 ft
constexpr int32_t kLiftNeeded = 85000;    // lift that holds a craft up at the ceiling
constexpr float kFullSinkRate = -1.2192f;  // per ms of the step
// The sink speed is set anew each step from a rate per ms of the step, yet it
// is the craft's own speed: it is taken at one step's length, a 30
// frames-a-second frame's, whatever the frame. Longer steps turned a gentle
// sink into a hard landing that wrecked a resting craft; shorter ones (a fast
// machine) sank the craft slower, so a landing came down farther on.
constexpr int32_t kSinkStepMs = 33;
constexpr float kPushDownStart = 0.9f;     // share of the ceiling where the push-down begins
constexpr float kStopSpeed = 0.05f;
constexpr int32_t kSkilledPilot = 25;     // above this a lifting player craft does not sink
constexpr uint8_t kLandedInTactic = 0x02;  // player_ship.landed_flags
constexpr uint8_t kLiftNone = 0, kLiftLifting = 1, kLiftArmed = 2;

int32_t trunc_int(double v) {
    constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    return std::isfinite(v) ? static_cast<int32_t>(std::clamp(std::trunc(v), lo, hi)) : 0;
}

bool flies(const dynamic_class& c) { return c.flags & (kClassFlies | kClassLandsAsFlying); }

float forward_speed(const dynamic& d) { return vec3d_dot(d.velocity, d.placement.axes.column(0)); }

// Off the loaded terrain the height loses the lift it got when the craft
// came onto it; back on it the surface height is added again.
void map_edge(dynamic& d, float h) {
    const char* label = update_steps::label_of(&d);
    if (!surface_found) {
        if (!(d.ground_flags & kOnMap)) return;
        d.ground_flags &= static_cast<uint8_t>(~kOnMap);
        if (debug_log && debug_level > 2) debug_log_printf("%s left map, moved %f\n", label, d.map_lift);
        scratch_position.z -= d.map_lift;
        d.map_lift = 0.0f;
        return;
    }
    d.ground_height = seam_terrain_height(d.region, scratch_position.x, scratch_position.y).height;
    if (d.ground_flags & kOnMap) return;
    d.ground_flags |= kOnMap;
    d.map_lift = std::max(h, 0.0f);
    if (debug_log && debug_level > 2) debug_log_printf("%s returned to map, moved %f\n", label, d.map_lift);
    scratch_position.z += d.map_lift;
}

// Only hard landings hurt: a quarter of the sink rate from 50 m/s and the
// speed from 100 m/s together, at most 1000.
int32_t impact_damage(const vec3d& v) {
    int32_t down = trunc_int(-v.z);
    int32_t total = trunc_int(vec3d_length(v));
    if (down < kHarmlessSinkRate) down = 0;
    if (total < kHarmlessImpactSpeed) total = 0;
    return std::min(static_cast<int32_t>((static_cast<int64_t>(down) + total) / 4), kMaxImpactDamage);
}

// The aircraft sink: lift grows with the speed along the nose and the
// pilot's skill; near the ceiling more of it is needed and the air pushes
// the craft down.
void aircraft_sink(dynamic& d, player_ship* own, int32_t dt, float h, float b) {
    const float z = static_cast<float>(scratch_position.z);
    const int32_t skill = d.crew_skill();
    int32_t lift = mul_div(trunc_int(std::fabs(forward_speed(d)) * 1000.0), skill, 100);
    int32_t needed = kLiftNeeded;
    const float ceiling = d.ceiling();
    if (ceiling > 0.0f) {
        const float ground = static_cast<float>(std::max(trunc_int(h), 0)) + b;
        const int32_t above = std::max(trunc_int(z - ground), 0);
        needed = mul_div(kLiftNeeded, above, trunc_int(ceiling));
        const float push_from = ceiling * kPushDownStart;
        // The push-down builds up the sink of a craft that keeps it: an
        // acceleration, taken over the whole step.
        if (d.ai_tactic != kTacticLeavePlanet && static_cast<float>(above) > push_from)
            d.velocity.z += static_cast<float>(dt) * kFullSinkRate * step_fade * (static_cast<float>(above) - push_from) /
                            (ceiling - push_from);
    }
    if (own && own->hover_ms > 0) lift = std::max(lift, mul_div(needed, own->hover_ms, 1000));
    if (lift > needed) return;
    if (own && own->lift_mode != kLiftNone && skill > kSkilledPilot) return;
    const float share = needed > 0 ? static_cast<float>(needed - lift) / static_cast<float>(needed) : 1.0f;
    d.velocity.z = static_cast<float>(kSinkStepMs) * kFullSinkRate * step_fade * share;
    d.sink_set = 1;
}

void splashdown(dynamic& d) {
    d.movement_state = kMoveFloating;
    if (!(d.class_record->flags & kClassAmphibious)) {
        if (d.is_carrier() || d.is_carrier_fighter() || d.is_carrier_shuttle()) seam_craft_shut_down(&d);
        d.sink_timer = kSplashdownMs;
        d.sos |= kSosSinking;
    }
    if (update_steps::is_local_craft(&d)) sound_play("water_splash_big.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
}

void come_down(dynamic& d, player_ship* own, bool touchdown) {
    const dynamic_class& c = *d.class_record;
    if (touchdown) d.landed = 1;
    if (c.surface_physics == 0.0f) {
        if (const int32_t damage = impact_damage(d.velocity); damage > 0) {
            seam_take_hit(&d, damage, nullptr, "Ground collision", true, false);
            if (touchdown && update_steps::is_local_craft(&d))
                sound_play("hit_shield.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
        }
        d.velocity = vec3d();
        d.speed = 0.0f;
    } else {
        d.velocity.z = -d.velocity.z * c.surface_physics;
    }
    if (own) {
        own->landed_flags &= static_cast<uint8_t>(~kLandedInTactic);
        const bool slow = forward_speed(d) < static_cast<float>(c.min_speed) * 0.9f;
        own->lift_mode = flies(c) && slow ? kLiftArmed : kLiftNone;
        if (own->lift_mode == kLiftArmed) {
            own->lift_value = 0.0;
            own->shown_speed() = 0;
        }
    }
    if (!touchdown) splashdown(d);
    if (d.ai_tactic == kTacticLand) {
        if (!touchdown) seam_water_landing_trigger(&d, d.landing_id);
        d.ai_tactic = kTacticLandingOps;
    }
    if (d.disabled) seam_destroy(&d, nullptr, 0, "Self-Destruct");
    d.velocity.z = 0.0;
    d.speed = vec3d_length(d.velocity) * 0.8f;
}

void in_the_air(dynamic& d, player_ship* own, int32_t dt, float h, float b, bool below_sea) {
    const dynamic_class& c = *d.class_record;
    const bool armed_on_land = own && own->lift_mode == kLiftArmed && !d.is_in_water();
    if (!flies(c) || armed_on_land) {
        d.landed = 1;
        return;
    }
    if (!(d.ground_flags & kOnMap)) return;
    const float z = static_cast<float>(scratch_position.z);
    bool touchdown = z < h + b;
    bool splash = below_sea && z < b;
    const bool climbing = own && own->lift_mode == kLiftLifting && d.velocity.z > 0.0;
    if (climbing || d.liftoff_timer != 0) touchdown = splash = false;
    if (touchdown || splash) come_down(d, own, touchdown);
    else if (d.liftoff_timer == 0) aircraft_sink(d, own, dt, h, b);
}

void on_the_ground(dynamic& d, player_ship* own) {
    const dynamic_class& c = *d.class_record;
    // A craft at rest stays down whatever its class's minimum speed: one of
    // minimum 0 would lift off and settle again every other step.
    const float forward = forward_speed(d);
    const bool stays =
        !flies(c) || forward < static_cast<float>(c.min_speed) || forward <= 0.0f || d.ai_tactic == kTacticLand;
    if (!stays) {
        if (d.carrier) d.detach_contact();
        d.landed = 0;
        if (own) own->lift_mode = kLiftNone;
        return;
    }
    if (flies(c) && d.speed < kStopSpeed) {
        d.velocity = vec3d();
        d.speed = 0.0f;
    }
}

}  // namespace

void surface_physics(dynamic* craft, int32_t dt) {
    // A dedicated server flies the craft it runs by the same law as a game
    // (its clients' craft come in as remote updates, never here), so its
    // craft keep to the same ground: without this step they would fly on
    // through the terrain and never land.
    if (!craft || !craft->class_record) return;
    dynamic& d = *craft;
    player_ship* own = update_steps::player_record(&d);
    d.sink_set = 0;
    const vec3d up = vec3d_scale(d.placement.axes.column(2), d.radius);
    const float b = d.base_height();
    const float h = surface_height_at(d.region, vec3d_add(scratch_position, up), vec3d_sub(scratch_position, up), d.carrier);
    const ground_answer ground{surface_found, surface_normal};
    const bool below_sea = h < 0.0f;

    if (d.carrier && !mesh_hit) {
        d.detach_contact();
        d.landed = 0;
        if (own && own->lift_mode == kLiftArmed) own->lift_mode = kLiftNone;
    }
    map_edge(d, h);
    if (static_cast<float>(scratch_position.z) - h + b < kNoJinkHeight) {
        d.jink_kind = 0;
        d.jink_timer = 0;
    }
    if (!d.landed) in_the_air(d, own, dt, h, b, below_sea);
    else on_the_ground(d, own);
    if (d.landed || d.liftoff_timer != 0) seat_on_ground(d, dt, h, below_sea, ground);
}
