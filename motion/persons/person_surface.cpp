// A person on a planet surface: gravity, touchdown with fall damage,
// splashdown, the altitude ceiling and thin air, standing on slopes.
#include <algorithm>
#include <cmath>

#include "audio/game_sound.h"
#include "motion/flight_math.h"
#include "motion/persons/person_steps.h"
#include "world/posture_codes.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "motion/update_steps.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/seams.h"
#include "world/state_codes.h"
#include "world/vec_math.h"

using namespace person_steps;

namespace {

constexpr float kThinAir = 152.4f;
constexpr float kDeepWater = -2.2f;
constexpr float kStopSpeed = 0.3f;
constexpr float kSteepSlope = 0.81f;
constexpr int32_t kSeatedMs = 4000;
constexpr uint8_t kLandedFlag = 0x02;  // player_ship.landed_flags: the craft slot's person is down

// Only speeds of 10 m/s and more hurt; a quarter of both together.
int32_t fall_damage(const vec3d& v) {
    // The casts drop the fraction, so 9.9 counts as 9 and does no harm. Velocity (3, 4, -12) gives
    // down 12 and total 13, and 25 / 4 makes 6 damage.
    int32_t down = static_cast<int32_t>(-v.z);
    int32_t total = static_cast<int32_t>(vec3d_length(v));
    if (down < 10) down = 0;
    if (total < 10) total = 0;
    return std::min((down + total) / 4, 1000);
}

// The map-edge lift: off the loaded terrain the height loses what was added
// when the person came onto it; back on it the terrain height is added. The
// same ground flag as a craft's says the lift is in the height, so a person
// set down at the surface height is not lifted again.
void map_edge(dynamic& d, float h) {
    // The height of a mesh is not terrain height, so the lift, the flag and ground_height stay as
    // they were.
    if (mesh_hit) return;
    if (!surface_found && (d.ground_flags & kOnTerrain)) {
        scratch_position.z -= d.map_lift;
        if (debug_log && debug_level > 2) debug_log_printf("%s left map, moved %f\n", update_steps::label_of(&d), d.map_lift);
        d.map_lift = 0.0f;
        d.ground_flags &= static_cast<uint8_t>(~kOnTerrain);
    } else if (surface_found && !(d.ground_flags & kOnTerrain)) {
        // The lift is stored because the ground height may differ on leaving: coming on at h 40
        // takes z from 2 to 42, and the same 40 comes off later.
        d.map_lift = h;
        d.ground_flags |= kOnTerrain;
        scratch_position.z += h;
        if (debug_log && debug_level > 2) debug_log_printf("%s returned to map, moved %f\n", update_steps::label_of(&d), h);
    }
    d.ground_height = h;
}

void ceiling_and_air(dynamic& d, float s, float h, float b) {
    const float ceiling = d.class_record->ceiling;
    if (d.liftoff_timer != 0 || ceiling <= 0.0f) return;
    // Height counts from the ground or the sea, whichever is higher, in whole units.
    const float ground = std::max(std::trunc(h), 0.0f) + b;
    const float a = std::max(std::trunc(static_cast<float>(scratch_position.z) - ground), 0.0f);
    const float limit = ceiling * 0.95f;
    // With a ceiling of 1000 the pull down starts at 950; at 975 it is half as strong as at 1000,
    // and it keeps growing above that.
    if (a > limit) d.velocity.z += (a - limit) * s * -1219.2f * step_fade / (ceiling - limit);
    // Air use in percent, from 0 at kThinAir to 100 at the limit. With a limit of 950, a height of
    // 551 gives just under 50, passed on as 49.
    const float f = (a - kThinAir) * 100.0f / (limit - kThinAir);
    if (f < 1.0f) set_breathing(&d, false);
    else d.o2_supply(static_cast<int32_t>(s * 1000.0f), static_cast<int32_t>(std::min(f, 100.0f)));
}

void touch_down(dynamic& d, bool touchdown) {
    set_breathing(&d, false);
    if (touchdown) d.landed = 1;
    // While nonzero, the timer makes seated run after a splashdown too, and keeps the ceiling and
    // thin air rules off.
    d.liftoff_timer = kSeatedMs;
    // Must be taken before the vertical velocity is zeroed below, or the fall itself would not
    // count.
    const int32_t damage = fall_damage(d.velocity);
    if (damage > 0) {
        seam_take_hit(&d, damage, nullptr, "Ground collision", true, false);
        if (touchdown && d.is_player_on_foot()) sound_play("hit_shield.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    }
    if (d.craft_slot >= 0 && d.craft_slot < kPlayerShipCount)
        player_ships[d.craft_slot].landed_flags &= static_cast<uint8_t>(~kLandedFlag);
    if (!touchdown) {
        d.movement_state = kMoveFloating;
        if (d.is_player_on_foot()) sound_play("water_splash_small.wav", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    }
    if (d.ai_tactic == kTacticLand) d.ai_tactic = kTacticLandingOps;
    if (d.disabled) seam_destroy(&d, nullptr, 0, "Self-Destruct");
    d.velocity.z = 0.0;
    // Only the horizontal part is left here: velocity (3, 4, 0) gives speed 4, while the velocity
    // keeps its length of 5.
    d.speed = vec3d_length(d.velocity) * 0.8f;
}

void airborne(dynamic& d, float s, float h, float b, bool below_sea) {
    if (!d.is_in_water() && !d.jetpack_mode) d.velocity.z += s * -kGravity;
    const float z = static_cast<float>(scratch_position.z);
    bool touchdown = z < h + b;
    bool splashdown = below_sea && z < b && d.velocity.z <= 0.0;
    const int posture = seam_person_posture(&d);
    // A jump starts within reach of the ground, so contact is ignored while the body still rises;
    // otherwise it could land again at once.
    if ((posture == kPostureJump || posture == kPostureProneDive) && d.velocity.z > 0.0) touchdown = splashdown = false;
    if (!touchdown && !splashdown) ceiling_and_air(d, s, h, b);
    else touch_down(d, touchdown);
}

void standing(dynamic& d, float h) {
    set_breathing(&d, false);
    // A walker starts to float below -2.2, but a person in water counts as on land only above
    // -1.2. Depths between the two leave either state alone, so a person near the shore does not
    // flip back and forth.
    if (!d.carrier && h < kDeepWater) {
        holster(&d);
        d.landed = 0;
        d.movement_state = kMoveFloating;
    }
    // Stops slow creep: with speed at zero the position is not integrated unless a push is
    // pending.
    if ((!d.is_player_afloat() || d.ai_tactic == kTacticLand) && d.speed < kStopSpeed) {
        d.velocity = vec3d();
        d.speed = 0.0f;
    }
    // A landed player gets here by switching on the jetpack, which counts as afloat even with
    // landed set.
    if (d.is_player_afloat()) {
        d.landed = 0;
        if (d.carrier) d.detach_contact();
    }
}

void set_heights(dynamic& d, double z) { d.placement.origin.z = scratch_position.z = d.position.z = z; }

void seated(dynamic& d, float s, float h, float b, bool below_sea) {
    if (d.landed) set_heights(d, h + b);
    else if (below_sea) surface_normal = vec3d(0.0, 0.0, 1.0);
    const vec3d up = d.placement.axes.column(2);
    // The up axis drops below 0.81 at a lean of about 36 degrees. The body then lies down, or
    // crouches when the item in hand forbids lying.
    if (up.z < kSteepSlope && !own_person_in_view(&d, false))
        seam_set_posture(&d, d.can_change_posture() ? kPostureProne : kPostureCrouch);
    const int posture = seam_person_posture(&d);
    // Only a crouching or prone body leans with the ground.
    if (posture != kPostureCrouch && posture != kPostureProne) surface_normal = vec3d(0.0, 0.0, 1.0);
    // Copied so that the second probe below cannot change the normal between the two offsets.
    const vec3d normal = surface_normal;
    if (!own_person_in_view(&d, true)) pull_up_toward(d, normal, static_cast<int32_t>(std::lround(s * 1000.0f)));
    if (!d.landed) return;
    // Finds the ground under the feet of a leaning body: down the normal by b, sample, then back
    // up. With normal (0.6, 0, 0.8) and b 1 the sample lies 0.6 to the side and the body ends 0.8
    // above it. Only z is kept.
    vec3d p = vec3d_sub(scratch_position, vec3d_scale(normal, b));
    if (d.carrier) {
        const vec3d reach = vec3d_scale(d.placement.axes.column(2), d.radius);
        p.z = surface_height_at(d.region, vec3d_add(p, reach), vec3d_sub(p, reach), d.carrier);
    } else {
        p.z = seam_terrain_height(d.region, p.x, p.y).height;
    }
    p.add(vec3d_scale(normal, b));
    set_heights(d, p.z);
}

}  // namespace

void dynamic::fp_surface_physics(float s) {
    const vec3d up = placement.axes.column(2);
    const float r = radius;
    const float b = base_height();
    const float h = surface_height_at(region, vec3d_add(scratch_position, vec3d_scale(up, r)),
                                      vec3d_sub(scratch_position, vec3d_scale(up, r)), carrier);
    const bool below_sea = h < 0.0f;
    // Off the carrier's mesh, the person stays landed only over ground at or above sea level that
    // reaches the body's base.
    if (carrier && !mesh_hit) {
        detach_contact();
        if (below_sea || h + b <= scratch_position.z) landed = 0;
    }
    // Comes before the contact tests because it may shift the scratch height they compare with h.
    map_edge(*this, h);
    if (!landed) airborne(*this, s, h, b, below_sea);
    else standing(*this, h);
    // Tested again rather than joined to the branch above, since airborne may just have landed the
    // person.
    if (landed || liftoff_timer != 0) seated(*this, s, h, b, below_sea);
}
