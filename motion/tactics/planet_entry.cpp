// A craft that comes within 45 km of a planet body's surface drops into the
// surface region below, a little beside the point it looks at, and starts
// its descent from there at 250 m/s.
#include <cstdlib>

#include "motion/motion_state.h"
#include "motion/tactics/tactics.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/transit/region_move.h"
#include "shell/debug_log.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/model_tags.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr double kEntryReach = 45000.0;
constexpr double kOrbitHeight = 150000.0;
constexpr float kEntrySpeed = 250.0f;
constexpr double kEntryOffset = 1066.8;

// The slot number alone is not enough: the object must be the very entry of player_ships at that
// slot, otherwise the result is null.
player_ship* own_record(dynamic* d) {
    const int slot = d->craft_slot;
    if (slot < 0 || slot >= kPlayerShipCount || d != &player_ships[slot]) return nullptr;
    return &player_ships[slot];
}

const char* label_of(const dynamic* d) {
    const char* s = seam_object_label(d);
    return s ? s : "";
}

}  // namespace

void dynamic_remember_planet_orbit(dynamic* d, const dynamic* body) {
    player_ship* own = own_record(d);
    if (!own || !body) return;
    own->orbit_centre = body->position;
    vec3d out = vec3d_sub(d->position, body->position);
    // At the exact centre there is no direction to scale, so the zero vector stays and the stored
    // point is the centre itself.
    const float length = vec3d_length(out);
    if (length > 0.0f) out = vec3d_scale(out, 1.0f / length);
    own->sequence_point = vec3d_add(body->position, vec3d_scale(out, static_cast<float>(body->radius + kOrbitHeight)));
}

bool dyn_tac_enter_planet(dynamic* d, dynamic* body, int32_t distance, bool with_waypoints) {
    if (!body || d->region != body->region) return false;
    // The gap is measured between hulls: with 1040000 between centres, a craft radius of 100 and a
    // body radius of 1000000 it is 39900, which is near enough.
    if (!(static_cast<double>(distance) - d->radius - body->radius < kEntryReach)) return false;
    // The craft is removed here instead of moved, and true tells the caller to do nothing more
    // with it this step.
    if (d->ai_order == kOrderLeave) {
        seam_vanish(d);
        return true;
    }
    region_entry* entry = body->region ? body->region->entry_by_number(body->class_index) : nullptr;
    region* below = entry ? entry->first_link() : nullptr;
    if (!below) return false;
    if (d->craft_slot >= 0 || d->crew_index >= 0) seam_set_planet_record(d, entry);

    const double height = d->class_record->ceiling;
    // The point to look at starts as the region's origin; a target already down there replaces it,
    // and a waypoint there replaces both.
    vec3d look(0.0, 0.0, height);
    if (d->target && d->target->region == below) look = d->target->position;
    vec3d waypoint;
    if (with_waypoints && seam_tac_waypoint_in(d, below, &waypoint)) look = waypoint;
    // Each horizontal offset falls between 1066.8 and 1369.8, so the craft does not appear right
    // over the point.
    const vec3d at(look.x + (game::rand() % 304) + kEntryOffset, look.y + (game::rand() % 304) + kEntryOffset, height);
    // Looking slightly below the entry height tips the nose down: at a ceiling of 10000 it drops
    // 100 over some 1500 to 1900 level units, about 3 to 4 degrees.
    look.z = height * 0.99;

    // Must come before the move, while the craft's position and the body's still belong to the
    // same region.
    dynamic_remember_planet_orbit(d, body);
    if (debug_log) debug_log_printf("%s entered planet at:%08f,%08f,%08f\n", label_of(d), at.x, at.y, at.z);
    transit_move_to_region(d, at, look, d->region, below);
    if (debug_log) debug_log_printf("%s on planet at:%08f,%08f,%08f\n", label_of(d), d->position.x, d->position.y,
                                    d->position.z);

    // Without this change the waypoint code would take the enter-atmosphere branch again on the
    // surface.
    if (d->ai_order == kOrderEnterAtmosphere) d->ai_order = kOrderSad;
    // The move changed the position, so the scratch copy is renewed for the rest of the step.
    scratch_position = d->position;
    basis_from_direction(&d->placement.axes, vec3d_sub(look, at));
    d->velocity = vec3d_scale(d->placement.axes.column(0), kEntrySpeed);
    d->speed = 0.0f;
    d->ground_flags &= static_cast<uint8_t>(~kOnTerrain);
    d->frame_flags &= static_cast<uint8_t>(~kSpeedSpent);
    return true;
}
