#include "builds/wiring/travel/transit_wiring.h"

#include <cstdio>

#include "motion/seams.h"
#include "motion/transit/transit_dock.h"
#include "motion/transit/transit_launch.h"
#include "motion/transit/transit_seams.h"
#include "motion/transit/transit_sequences.h"
#include "motion/transit/transit_state.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "player/texts/crew_identity.h"
#include "shell/seams.h"
#include "world/combat/combat_seams.h"
#include "world/combat/kill_scoring.h"
#include "world/combat/weapon_fire.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace {

constexpr int kBeamUpTactic = 12;

bool sequence_runs() { return transit_mode != kTransitNone || (player_craft && player_craft->transit_active); }

// The bay record's state of a craft slot; 0 without a player object.
int bay_record_state(int slot) {
    const player_state* p = g_player_state;
    if (!p) return 0;
    if (slot >= kFirstFighterSlot && slot < kFirstShuttleSlot) return p->fc[slot - kFirstFighterSlot].state;
    if (slot >= kFirstShuttleSlot && slot < kFirstVehicleSlot) return p->sc[slot - kFirstShuttleSlot].state;
    if (slot >= kFirstVehicleSlot && slot <= kLastCraftSlot) return p->oc[slot - kFirstVehicleSlot].state;
    return 0;
}

// A bay record keeps its craft's fuel in millions: a fighter's in its charge
// figure, a shuttle's and a ground vehicle's in their fuel. Fuel goes back
// into the records of shuttles and ground vehicles only; the game tick
// stores a flying fighter's.
int32_t bay_fuel(int slot) {
    const player_state* p = g_player_state;
    if (!p) return 0;
    if (slot >= kFirstFighterSlot && slot < kFirstShuttleSlot) return p->fc[slot - kFirstFighterSlot].charge;
    if (slot >= kFirstShuttleSlot && slot < kFirstVehicleSlot) return p->sc[slot - kFirstShuttleSlot].fuel;
    if (slot >= kFirstVehicleSlot && slot <= kLastCraftSlot) return p->oc[slot - kFirstVehicleSlot].fuel;
    return 0;
}

void bay_fuel_set(int slot, int fuel_millions) {
    player_state* p = g_player_state;
    if (!p) return;
    if (slot >= kFirstShuttleSlot && slot < kFirstVehicleSlot) p->sc[slot - kFirstShuttleSlot].fuel = static_cast<int16_t>(fuel_millions);
    if (slot >= kFirstVehicleSlot && slot <= kLastCraftSlot) p->oc[slot - kFirstVehicleSlot].fuel = static_cast<int16_t>(fuel_millions);
}

// A crew member put down from a craft: a person of the member's model beside
// the craft, of no craft slot, halted and at rest, its script id from the
// member's type.
dynamic* spawn_crew_person(dynamic* craft, int crew_index) {
    object_head* made = dyn_fire_mount(craft->region, kFireBesideFront, 0, nullptr, craft, 0,
                                       crew_model_file(crew_index), 1.0f, static_cast<int16_t>(crew_index));
    if (!made || !(made->flags & kDynFull)) return nullptr;
    auto* person = static_cast<dynamic*>(made);
    person->craft_slot = -1;
    seam_halt(person);
    person->velocity = vec3d();
    person->speed = 0.0f;
    person->script_id = 0;
    person->default_script_id = static_cast<int16_t>(crew_person_type(crew_index));
    return person;
}

}  // namespace

void install_transit() {
    shell_seams_t& s = shell_seams;
    s.transit_update = transit_update;
    s.transit_running = sequence_runs;
    s.player_controls_locked = [] { return sequence_runs() || (player_craft && player_craft->ai_tactic == kBeamUpTactic); };
    s.transit_tick_launch_timers = transit_tick_hold_timers;
    seam_transit_running = transit_running_for;
    seam_transit_mode_set = transit_mode_set;
    seam_start_atmosphere_entry = transit_start_atmosphere_entry;
    seam_transit_sequence = [] { return static_cast<int>(transit_mode); };
    seam_start_loss_camera = [](int which) {
        if (which == 2) transit_start_loss_camera2();
        else transit_start_loss_camera();
    };
    seam_start_death_camera = transit_start_death_camera;
    seam_transit_launch_fighter = transit_launch_fighter;
    seam_transit_launch_shuttle = transit_launch_shuttle;

    // The bay records that transit reads and writes as they are kept.
    seam_bay_state = bay_record_state;
    seam_shuttle_vehicle = [](int shuttle) {
        return g_player_state && shuttle >= 0 && shuttle < kBayCraft ? int{g_player_state->sc[shuttle].atv} : 99;
    };
    seam_bay_fuel = bay_fuel;
    seam_bay_fuel_set = bay_fuel_set;
    // A towed craft handed over at the dock scores, then leaves play.
    seam_deliver_tow = [](dynamic* towed) {
        score_tow_delivery(towed);
        towed->vanish();
    };
    seam_carrier_system_integrity = [](int record) {
        return g_player_state && record >= 0 && record < kCarrierSystems ? int{g_player_state->systems[record].integrity} : -1;
    };
    seam_dock_name_set = [](const char* name) {
        if (g_player_state)
            std::snprintf(g_player_state->DockLocation, sizeof g_player_state->DockLocation, "%s", name);
    };
    seam_shuttle_drone_cargo = [](int shuttle) {
        player_state* p = g_player_state;
        if (!p || shuttle < 0 || shuttle >= kBayCraft || p->sc[shuttle].drone >= kBayCraft) return drone_cargo{};
        drone_record& d = p->drones[p->sc[shuttle].drone];
        return drone_cargo{d.cargo_item, d.cargo_count};
    };
    seam_shuttle_hold_add = [](int shuttle, int item) {
        if (g_player_state && shuttle >= 0 && shuttle < kBayCraft && item >= 0 && item < kItemTypes)
            ++g_player_state->sc[shuttle].cargo[item];
    };
    seam_crew_model_file = crew_model_file;
    seam_spawn_crew_person = spawn_crew_person;
    seam_commander_compartment = [] {
        const PERSON_CLASS* commander = g_player_state ? g_player_state->crew_member(0) : nullptr;
        return commander ? int{commander->current_compartment()} : 0;
    };
}
