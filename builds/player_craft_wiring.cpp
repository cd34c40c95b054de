#include "builds/player_craft_wiring.h"

#include "motion/seams.h"
#include "motion/surface_query.h"
#include "motion/transit/transit_moves_seams.h"
#include "motion/transit/transit_state.h"
#include "player/craft_ops/craft_checks.h"
#include "player/craft_ops/craft_slots.h"
#include "shell/game_clocks.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace {

constexpr int kOtherCraftGroup = 4;

// The player object's craft group and index; the player on foot counts as
// the first of the other craft.
void craft_flown(int slot) {
    if (slot == kSlotOnFoot) seam_transit_aboard(kOtherCraftGroup, 0);
    else seam_transit_aboard(craft_slot_group(slot), craft_slot_index(slot));
}

// The carrier's and a fighter's fire control; a ground vehicle has none of
// its own, so its gun stands for it.
int weapons_efficiency(dynamic* d) {
    const player_ship* ship = ship_record_of(d);
    if (!ship) return 0;
    return ship->is_vehicle ? craft_gun_integrity(ship) : craft_weapons_integrity(ship);
}

// A launch on a planet surface sets the craft down on whatever object lies
// below it, facing as it faced; with nothing below it stays where the launch
// placed it.
void settle_on_ground(player_ship* c) {
    dynamic* below = seam_surface_pick_object(c->region, c->position, 0.0f);
    if (!below) return;
    const double reach = 2.0 * below->radius;
    const double x = c->position.x, y = c->position.y;
    const double h = surface_height_at(c->region, vec3d(x, y, reach), vec3d(x, y, -reach), below) + c->base_height();
    const vec3d at(x, y, h);
    place_look_at(c, at, vec3d_add(at, c->placement.axes.column(0)));
    c->template_bits |= 0x01;
    c->landed = 1;
    c->speed = 0.0f;
    c->dyn_objects_touch(below, false);
}

}  // namespace

void install_player_craft() {
    seam_player_craft_slot = craft_flown;
    seam_player_weapons_efficiency = weapons_efficiency;
    seam_launch_motion_reset = [] {
        if (player_craft) player_craft->vtol_mode = 0;
        transit_mode_set(0, 0);
    };
    seam_settle_on_ground = settle_on_ground;
}
