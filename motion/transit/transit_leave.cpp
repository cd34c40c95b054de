// Launches from the carrier's bays, and leaving craft: crew put down on a
// planet surface, boarding on foot and self-destruct.
#include <cmath>

#include "motion/seams.h"
#include "motion/surface_query.h"
#include "motion/transit/transit_dock.h"
#include "motion/transit/transit_launch.h"
#include "motion/transit/transit_seams.h"
#include "motion/transit/transit_state.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "world/class_db.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr int kStolenRacePick = 17;
constexpr int kStolenCastePick = 21;
// Marks an empty entry of crew_ids; as an answer from seam_fc_pilot_slot it means a fighter with
// no crew pilot.
constexpr int kNoCrewId = 255;
// Added to the craft slot itself, not to a 0-based number: shuttle slot 17 gives compartment 75
// and slot 32 gives 90. The next base, 91, takes a vehicle number 0-15 instead and lands on the
// same compartment as that vehicle's slot: vehicle 3 gives 94, as does 58 plus slot 36.
constexpr int kCraftCompartment0 = 58;
constexpr int kCarriedVehicleCompartment0 = 91;
constexpr int kStatusFighterDestroyed = 2;
constexpr int kStatusCraftDestroyed = 4;

bool on_surface(const dynamic* d) { return d->region && d->region->surface; }

void set_status(int status) {
    if (shell_seams.player_status_set) shell_seams.player_status_set(status);
}

int away_site(const dynamic* d) { return d->region && d->region->link_entry ? d->region->link_entry->number : -1; }

// A stolen craft that came out is no longer the player's: it heads for a
// friendly base, and does not survive a launch into hyperspace.
void release_stolen(player_ship* craft, const player_ship& carrier) {
    // Both launch functions call this without testing the result of transit_launch; the flight
    // state alone decides whether the craft got away.
    if (craft->flight_state != kFlightStolenAway) return;
    refer(craft, craft->launcher, nullptr);
    race_caste_pick(craft, kStolenRacePick, kStolenCastePick);
    seam_send_home(craft);
    if (carrier.hyperspace) seam_destroy(craft, nullptr, 0, "Launch in Hyperspace");
}

}  // namespace

void transit_launch_fighter(int n) {
    if (n < 0 || n >= 16) return;
    player_ship* craft = &player_ships[kFirstFighterSlot + n];
    player_ship& carrier = player_ships[kSlotCarrier];
    // A stolen fighter skips the hyperspace and manned-station tests that the player's own
    // fighters must pass; release_stolen deals with hyperspace afterwards.
    if (craft->flight_state == kFlightStolen) {
        transit_launch(craft, &carrier, nullptr);
        release_stolen(craft, carrier);
        return;
    }
    if (craft->flight_state != kFlightStowed || carrier.hyperspace || !seam_station_manned(craft->craft_slot)) return;
    if (transit_launch(craft, &carrier, nullptr) && !craft->dynamic::target) {
        // Search and destroy among craft of any category: the record's
        // parameter left at 0 would admit only category 0, the shots, which
        // no search takes, and the fighter would idle where it came out.
        craft->ai_order = kOrderSad;
        craft->order_param = -1;
        craft->order_mode = 0;
    }
    seam_radar_cycle_target(0);
}

void transit_launch_shuttle(int n) {
    if (n < 0 || n >= 16) return;
    player_ship* craft = &player_ships[kFirstShuttleSlot + n];
    player_ship& carrier = player_ships[kSlotCarrier];
    if (craft->flight_state == kFlightStolen) {
        transit_launch(craft, &carrier, nullptr);
        release_stolen(craft, carrier);
        return;
    }
    // Shuttles go by the bay record's state rather than the flight state; until that hook is
    // installed the state is 0, and no shuttle of the player's own leaves.
    if (seam_bay_state(craft->craft_slot) != kBayStateReady || carrier.hyperspace ||
        !seam_station_manned(craft->craft_slot))
        return;
    // The bay has the last word before the craft is brought out: null lets it go, a text stops the
    // launch and is posted as a crew message.
    if (const char* refusal = seam_bay_launch(craft->craft_slot)) {
        seam_crew_message_post(2, refusal, nullptr, 1000, 15, 0);
        seam_radar_cycle_target(0);
        return;
    }
    if (transit_launch(craft, &carrier, nullptr)) seam_radar_cycle_target(0);
}

// Each listed person passes two steps: seam_crew_put_down may refuse, and the id then stays
// aboard; once accepted the id is cleared, even if no person object can be made. The persons made
// are set out in a grid, the first of them leading the others.
void transit_disembark_crew(int mark, player_ship* craft) {
    if (!craft || !on_surface(craft)) return;
    const vec3d front = craft->placement.axes.column(0);
    dynamic* leader = nullptr;
    int put_down = 0;
    for (int i = 0; i < 64; ++i) {
        const int id = craft->crew_ids[i];
        if (id == kNoCrewId || id == 0) continue;
        if (!seam_crew_put_down(id, mark, away_site(craft))) continue;
        craft->crew_ids[i] = kNoCrewId;
        dynamic* person = seam_spawn_crew_person(craft, id);
        if (!person) continue;
        // Rows of three, three person radii apart; counting only persons really made leaves no
        // gaps. The fifth has put_down 4, so it is shifted one step along x and one along y.
        const double spacing = 3.0 * person->radius;
        const double x = craft->position.x + (put_down % 3) * spacing - 2.0 * craft->radius * front.x;
        const double y = craft->position.y + (put_down / 3) * spacing + 2.0 * craft->radius * front.y;
        ++put_down;
        dynamic* below = seam_surface_pick_object(craft->region, vec3d(x, y, 1.0), 0.0f);
        // The two points given to the height query lie this far above and below zero: an object of
        // radius 40 gives 80 and -80, bare ground only 1 and -1.
        const double reach = below ? 2.0 * below->radius : 1.0;
        double z = surface_height_at(craft->region, vec3d(x, y, reach), vec3d(x, y, -reach), below) + person->base_height();
        // z already includes the person's base height, so ground at -1 under a base height of 2
        // gives 1 and the person stands, while ground at -5 gives -3 and the person floats at 0,
        // not landed and with no weapon picked.
        const bool floating = !below && z < 0.0;
        if (floating) {
            z = 0.0;
            person->movement_state = kMoveFloating;
        }
        place_look_at(person, vec3d(x, y, z), vec3d(1000, 0, 0));
        person->ground_flags |= kOnTerrain;
        person->landed = floating ? 0 : 1;
        if (below) person->dyn_objects_touch(below, false);
        if (!leader) leader = person;
        else seam_set_escort(person, leader);
        if (!floating) seam_select_best_weapon(person);
    }
}

void transit_board_craft() {
    player_ship* self = player_craft;
    if (!self || !self->is_on_foot) return;
    dynamic* target = self->selected_target();
    if (!target || !(target->flags & kDynFull)) return;
    // Measured between centres, so the two radii plus 1 means almost touching; either debug switch
    // replaces the 1 with 250000.
    const double reach = self->radius + target->radius + ((debug_log || debug_keys) ? 250000.0 : 1.0);
    if (vec3d_length(vec3d_sub(target->position, self->position)) > reach) return;
    board_target = target;
    if (!target->is_player() || target->craft_slot > kLastCraftSlot) {
        if (!target->is_player()) seam_take_over_craft(target);
        return;
    }
    if (target->is_carrier_fighter() && seam_fc_pilot_slot(target->craft_slot - kFirstFighterSlot) != kNoCrewId) {
        if (!target->landed) return;
        // The crew's pilot climbs out first.
        const int pilot = seam_fc_pilot_slot(target->craft_slot - kFirstFighterSlot);
        if (seam_crew_put_down(pilot, 0, away_site(target))) {
            if (dynamic* person = seam_spawn_crew_person(target, pilot)) {
                // One target radius away along -y, looking at a point two radii out, so the pilot
                // faces away from the craft.
                place_look_at(person, vec3d_add(target->position, vec3d(0, -target->radius, 0)),
                              vec3d_add(target->position, vec3d(0, -2.0 * target->radius, 0)));
                seam_select_best_weapon(person);
            }
        }
    }
    transit_dock_selected();
}

// Without confirm every path returns before anything is changed. Fighters may do it with or
// without a surface; away from one, only a person on foot, a shuttle or the carrier may; on a
// surface any craft may, and people are put out first where they can be.
bool transit_self_destruct(bool confirm) {
    player_ship* craft = player_craft;
    if (!craft || craft->hyperspace || transit_mode != kTransitNone || craft->transit_active) return false;
    if (craft->is_fighter) {
        if (confirm) {
            seam_destroy(craft, nullptr, 0, "Self Destruct");
            set_status(kStatusFighterDestroyed);
        }
        return true;
    }
    if (!on_surface(craft)) {
        if (!(craft->is_on_foot || craft->is_shuttle || craft->is_carrier)) return false;
        if (confirm) {
            seam_destroy(craft, nullptr, 0, "Self Destruct");
            set_status(kStatusCraftDestroyed);
        }
        return true;
    }
    if (!confirm) return true;
    const bool puts_people_out = !craft->is_on_foot && !craft->is_carrier && craft->landed &&
                                 !(craft->is_shuttle && craft->is_in_water());
    if (puts_people_out) {
        // The list is emptied and refilled from the compartments, so transit_disembark_crew works
        // from who is aboard now.
        for (uint8_t& id : craft->crew_ids) id = kNoCrewId;
        seam_fp_exit_craft();
        uint8_t listed[24];
        int count = 0;
        if (craft->is_shuttle) {
            count = seam_crew_in_compartment(kCraftCompartment0 + craft->craft_slot, listed, 20);
            const int vehicle = seam_shuttle_vehicle(craft->craft_slot - kFirstShuttleSlot);
            if (vehicle != 99) count += seam_crew_in_compartment(kCarriedVehicleCompartment0 + vehicle, listed + count, 4);
        } else if (craft->is_vehicle) {
            count = seam_crew_in_compartment(kCraftCompartment0 + craft->craft_slot, listed, 4);
        }
        for (int i = 0; i < count && i < 64; ++i) craft->crew_ids[i] = listed[i];
        transit_disembark_crew(1, craft);
    }
    // Last, since transit_disembark_crew reads the craft's region, position and crew list.
    seam_destroy(craft, nullptr, 0, "Self Destruct");
    return true;
}
