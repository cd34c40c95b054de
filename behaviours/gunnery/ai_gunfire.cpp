// Gunfire of a computer-run object at the target its tactics chose this step:
// missiles from the tubes when it faces its steering point, then its guns,
// unaimed along the nose for objects that do not fly, aimed for those that do.
#include "ai/ai.h"
#include "ai/seams.h"
#include "audio/game_sound.h"
#include "motion/craft_tactics.h"
#include "motion/motion_state.h"
#include "world/alliance.h"
#include "behaviours/gunnery/gunnery.h"
#include "behaviours/gunnery/gunnery_common.h"
#include "world/combat/combat_seams.h"
#include "world/combat/weapon_fire.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

using namespace gunnery;

// Every gun hardpoint at the target; true when the last one made a shot.
bool fire_guns(dynamic* o, dynamic* t) {
    // Needs a class record. With no guns the loop does not run and the result is false.
    const int guns = o->class_record->gun_count;
    object_head* last = nullptr;
    for (int j = 0; j < guns; ++j) last = dyn_fire_mount(o->region, kFireGun, j, t, o, 0, nullptr, 1.0f, -1);
    return last != nullptr;
}

// Guided weapons hold on to their target whatever happens. A player's object is spared the
// can_attack test, but still loses a target that is cloaked, incapacitated or awaiting the server.
bool forgets_target(dynamic* o, dynamic* t, float distance) {
    if (o->is_guided_weapon()) return false;
    if (!can_attack(o, t, distance) && !o->is_player()) return true;
    return t->is_cloaked() || seam_client_gear_state2(t) || (t->state_bits & kStateAwaitsServer) ||
           t->is_incapacitated();
}

int loadout_total(const dynamic* o) {
    int total = 0;
    for (int j = 0; o->ordnance && j < o->n_missiles; ++j) total += o->ordnance[j].count;
    return total;
}

// The player's craft fires its guns only with guns selected.
bool guns_deselected(dynamic* o) {
    // The pointer stays null for objects that are not the player's, and the comparison below then
    // fails, so their guns count as selected.
    const player_ship* ship = o->is_player() && o->craft_slot < kPlayerShipCount ? &player_ships[o->craft_slot] : nullptr;
    return ship == o && ship->weapons_selected == 0;
}

}  // namespace

// Works from the tactics' shared scratch vectors, which must still hold this object's values when
// it is called.
void craft_gunfire(dynamic* o) {
    if (o->disabled || o->hyperspace || !is_active(o) || cloak_silences(o) || holds_fire(o)) return;
    dynamic* t = o->target;
    if (!t || !is_active(t)) return;
    if (!o->is_hostile_to(t, strikes_at(o, t))) return;
    const dynamic_class& c = *o->class_record;
    const bool may_launch = !(o->region->flags & (c.category == 24 ? kRegionNoCarrierLaunch : kRegionNoLaunch));
    const float both_radii = o->radius + t->radius;
    float distance = vec3d_length(vec3d_sub(scratch_approach, o->position)) - both_radii;
    // A negative value means the two hulls overlap; the sum of the radii stands in, so the range
    // and angle tests below get a positive distance.
    if (distance < 0.0f) distance = both_radii;

    bool missiles_wanted = true;
    if (is_full(t)) {
        if (forgets_target(o, t, distance)) {
            // t was read earlier, so the rest of this call still works on the dropped target.
            refer(o, o->order_target, nullptr);
            o->set_target(nullptr);
        }
        const bool engages = category_can_engage(c.category, t->class_record->category) != 0;
        // Missiles are wanted when the guns' category cannot engage the target. Otherwise only
        // those above the reserve are spent: with a reserve of 4, a load of 6 allows launching and
        // a load of 4 does not.
        missiles_wanted = !engages;
        if (engages && may_launch) missiles_wanted = loadout_total(o) > o->missile_reserve;
        // In space a target slower than 15 is not worth a missile, unless low integrity overrides
        // this below.
        if (!o->region->surface && vec3d_length(t->velocity) < 15.0f) missiles_wanted = false;
    }
    warn_player_engaged(o, t);

    vec3d to_steer;
    vec3d_normalize(&to_steer, vec3d_sub(scratch_destination, scratch_position));
    int32_t side = 0;
    const int32_t off_nose =
        vec3d_angle_between(&side, o->placement.axes.column(0), to_steer, o->placement.axes.column(2));

    // Facing away or cloaked for tactics, the tubes lose their lock progress and must start again.
    // A cloak with only the tactics bit has already returned above through cloak_silences.
    if (off_nose >= kRightAngle || (o->cloak_tactics & kCloakForTactics)) {
        for (int i = 0; o->tubes && i < c.tube_count; ++i) o->tubes[i].lock_time = 0;
    } else {
        if (c.tube_count > 0 && may_launch && (missiles_wanted || o->integrity < 75)) {
            const bool height_test = o->region->surface && !(c.flags & kClassFlies);
            const float height = height_test ? static_cast<float>(t->position.z - o->position.z) : 0.0f;
            ai_launch_missiles(o, t, static_cast<int32_t>(distance), height_test, height);
        }
        // Objects that do not fly skip the nose-angle test further down and finish here.
        if (o->reload == 0 && !(c.flags & kClassFlies) && c.gun_count >= 0) {
            if (distance < c.weapon_range && fire_guns(o, t) && gun_sound_wanted(t)) sound_npc_gun(o);
            return;
        }
    }

    const float range = (o->cloak_tactics & kCloakForTactics) ? c.weapon_range / 2.0f : c.weapon_range;
    if (o->reload != 0 || c.gun_count <= 0 || !(distance < range) || distance < both_radii) return;
    // The allowed angle shrinks with distance: a target of radius 50 at 400 gives 1024 * 50 / 400
    // = 128, an eighth of a right angle.
    if (off_nose >= mul_div(kRightAngle, static_cast<int32_t>(t->radius), static_cast<int32_t>(distance))) return;
    if (guns_deselected(o)) return;
    // Comes after every test, so a craft that is not going to shoot keeps its cloak.
    seam_decloak_to_fire(o);
    if (!fire_guns(o, t) || !gun_sound_wanted(t)) return;
    if (c.category == 24 || c.category == 23) sound_npc_carrier_gun(o);
    sound_fighter_gun(o);
}
