// The landing test: a mover that meets a walkable face of another object's
// model comes to rest on it and becomes its rider.
#include <cmath>

#include "motion/seams.h"
#include "motion/surface_query.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/posture_codes.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr int kCategoryNoSlopeCheck = 40;
constexpr float kSteepestCraftFace = 0.9f;   // least |z| of a face's unit normal
constexpr float kSteepestPersonFace = 0.81f;

// Prone, jumping, flying or diving while idle or walking ahead.
bool person_skips_slope(const dynamic* d) {
    const int posture = seam_person_posture(d);
    const int gait = seam_person_gait(d);
    const bool airborne_or_prone = posture == kPostureProne || posture == kPostureJump || posture == kPostureFly ||
                                   posture == kPostureProneDive;
    return airborne_or_prone && (gait == kGaitIdle || gait == kGaitWalk);
}

// The face the collision pass just found, in other's model frame.
bool face_too_steep(const dynamic* mover) {
    vec3d n;
    vec3d_normalize(&n, engine_to_game(collision_normal));
    const float limit = mover->is_person() ? kSteepestPersonFace : kSteepestCraftFace;
    return !(std::fabs(static_cast<float>(n.z)) >= limit);  // a normal that is no number is too steep
}

}  // namespace

bool dynamic::dyn_objects_touch(dynamic* other, bool check_slope) {
    if (!other || other == this) return false;
    if (class_record && class_record->category == kCategoryNoSlopeCheck) check_slope = false;
    const float reach = vec3d_length(vec3d_sub(new_position, old_position)) + radius;
    if (!std::isfinite(reach)) return true;  // nothing sound to land on
    const vec3d up = vec3d_scale(placement.axes.column(2), reach);

    if (check_slope && region && region->surface && !other->is_supply_platform() && !other->is_djp()) {
        const bool exempt = is_person() && person_skips_slope(this);
        if (!exempt && face_too_steep(this)) return false;
    }

    surface_height_at(other->region, vec3d_add(position, up), vec3d_sub(position, up), other);
    if (!mesh_hit) return true;

    if (carrier && carrier != other && (carrier->flags & kDynFull)) detach_contact();
    if (!carrier) {
        if (craft_slot >= 0 && craft_slot < kPlayerShipCount) player_ships[craft_slot].liftoff_timer = 0;
        carrier = landed_on = other;
        other->add_contact(this);
        velocity = vec3d();
        landed = 1;
        if (is_person() && seam_person_posture(this) == kPostureFly) seam_set_posture(this, kPostureStand);
    }
    rejoin_holder();
    return true;
}
