#include "builds/wiring/ships/player_craft_wiring.h"

#include "motion/seams.h"
#include "motion/surface_query.h"
#include "motion/transit/transit_moves_seams.h"
#include "motion/transit/transit_state.h"
#include "player/craft_ops/craft_checks.h"
#include "player/craft_ops/craft_slots.h"
#include "player/person.h"
#include "player/player_state.h"
#include "shell/game_clocks.h"
#include "world/combat/combat_seams.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace {

constexpr int kOtherCraftGroup = 4;
constexpr int kFitHealth = 30;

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

// The skill byte of an interceptor's pilot (or copilot) aboard, while that
// person is fit enough to use it; -1 otherwise.
int aboard_skill(const player_ship* craft, bool copilot) {
    const player_state* p = g_player_state;
    if (!p || !craft->is_fighter) return -1;
    const int fighter = craft_slot_index(craft->craft_slot);
    const int slot = copilot ? p->fc_copilot_aboard(fighter) : p->fc_pilot_aboard(fighter);
    const PERSON_CLASS* person = p->pilot_by_slot(slot);
    return person && person->get_health() > kFitHealth ? int{person->skill} : -1;
}

// A ground vehicle fires its fixed guns along the look placement, the view
// and gun aim the controls keep relative to the vehicle.
bool vehicle_aim(dynamic* d, mat3* aim) {
    const player_ship* ship = ship_record_of(d);
    if (!ship || !ship->is_vehicle) return false;
    *aim = ship->second_placement.axes;
    return true;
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
    seam_transit_aboard_skill = aboard_skill;
    seam_player_aim_matrix = vehicle_aim;
}
