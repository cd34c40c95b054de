/*
 * Joins the transit code to the world, the shell and the controls in both directions.
 * install_transit_moves sets the seams through which they reach the transit functions, then calls
 * install_player_side for those through which transit reads and writes the player record. The
 * player functions defined here look up g_player_state at each call, so they can be installed
 * before a player exists; until then they return a fixed answer or do nothing.
 */
#include "builds/transit_moves_bridge.h"

#include <cstdio>

#include "motion/controls/controls_seams.h"
#include "motion/seams.h"
#include "motion/transit/gate_jump.h"
#include "motion/transit/hazards.h"
#include "motion/transit/power_budget.h"
#include "motion/transit/region_move.h"
#include "motion/transit/transit_moves_seams.h"
#include "motion/transit/transit_seams.h"
#include "motion/transit/transit_sequences.h"
#include "player/career_lookups.h"
#include "player/player_state.h"
#include "shell/game_clocks.h"
#include "shell/seams.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace {

// A system of one of the player's craft: the carrier's own records, or the
// bay record of the fighter, shuttle or ground vehicle in that slot.
int craft_system(const player_ship* craft, int system) {
    const player_state* p = g_player_state;
    // 100 is the answer wherever no record applies: no player or craft, a bay out of range, or a
    // system number beyond the table of that kind of craft.
    if (!p || !craft || system < 0) return 100;
    const int bay = craft_slot_index(craft->craft_slot);
    // The carrier is answered before the bay is checked, because its systems lie in the player
    // record itself and need no bay.
    if (craft->is_carrier) return system < kCarrierSystems ? p->systems[system].integrity : 100;
    if (bay < 0 || bay >= kBayCraft) return 100;
    // Each kind has its own array and length, so the system number is checked against that kind's
    // count before it is used as an index.
    if (craft->is_fighter) return system < kFighterSystems ? p->fc[bay].systems[system].integrity : 100;
    if (craft->is_shuttle) return system < kShuttleSystems ? p->sc[bay].systems[system].integrity : 100;
    if (craft->is_vehicle) return system < kVehicleSystems ? p->oc[bay].systems[system].integrity : 100;
    return 100;
}

void fuel_display(const player_ship* craft, int32_t units) {
    player_state* p = g_player_state;
    // A null craft gets bay -1, so the range check below turns it away before craft is
    // dereferenced.
    const int bay = craft ? craft_slot_index(craft->craft_slot) : -1;
    if (!p || bay < 0 || bay >= kBayCraft) return;
    // Only shuttles and ground vehicles have their fuel stored here; a fighter passes through with
    // nothing written.
    if (craft->is_shuttle) p->sc[bay].fuel = static_cast<int16_t>(units);
    if (craft->is_vehicle) p->oc[bay].fuel = static_cast<int16_t>(units);
}

// Taking the array by reference lets N follow from the field, so the text is cut to N - 1
// characters and always terminated. A null text empties the field.
template <size_t N>
void set_text(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text ? text : "");
}

void install_player_side() {
    seam_transit_player_career = [] { return g_player_state ? int{g_player_state->career} : -1; };
    seam_transit_kill_commander = [] {
        if (g_player_state) g_player_state->kill_crew(0);
    };
    seam_transit_store_region = [](const char* name) {
        if (g_player_state) set_text(g_player_state->Currentloc, name);
    };
    seam_transit_race_standing = race_standing;
    seam_transit_dock_at = [](const char* base, const char* region_name) {
        if (!g_player_state) return;
        set_text(g_player_state->DockLocation, base);
        set_text(g_player_state->StartRegion, region_name);
    };
    seam_transit_aboard = [](int group, int index) {
        if (!g_player_state) return;
        g_player_state->vessel_kind = static_cast<uint32_t>(group);
        g_player_state->vessel_index = static_cast<int16_t>(index);
    };
    seam_transit_craft_system = craft_system;
    seam_transit_fuel_display = fuel_display;
}

}  // namespace

void install_transit_moves() {
    seam_planet_record = transit_planet_record;
    seam_set_planet_record = transit_set_planet_record;
    // The seam has no room for the fourth argument of transit_arrival_point, so every call through
    // it passes -1.
    seam_transit_arrival_point = [](dynamic* craft, region* r, vec3d* point, vec3d* toward) {
        transit_arrival_point(craft, r, -1, point, toward);
    };
    shell_seams.transit_check_hazards = transit_check_hazards;
    seam_player_craft_power = transit_world_step;
    // The seam takes a pointer but the function a reference, so null is dropped here. step_ms is
    // read when the request is made, not at installation.
    seam_request_power = [](player_ship* craft, int consumer, int amount) {
        if (craft) player_ship_request_power(*craft, consumer, amount, step_ms);
    };
    seam_move_to_region = transit_move_to_region;
    seam_transit_start_orbit_climb = transit_start_orbit_climb;
    install_player_side();
}
