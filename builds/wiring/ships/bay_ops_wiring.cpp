/*
 * Connects events in the world, motion and behaviours code to the player's craft: launching,
 * docking, losing, damaging, boarding and crew queries. Two numberings meet here: slots 1 to 48,
 * shared by fighters, shuttles and vehicles, and craft numbers 0 to 15 within one kind. The
 * helpers turn a slot into a kind and a number, then call the player object. Handlers defined here
 * first look for a player object with a crew; without one they do nothing or give a fixed answer
 * such as 0, nullptr or kNone.
 */
#include "builds/wiring/ships/bay_ops_wiring.h"

#include "motion/transit/transit_seams.h"
#include "player/craft_ops/fleet_cc.h"
#include "player/craft_ops/station_tally.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/seams.h"
#include "shell/seams.h"
#include "behaviours/travel/travel_seams.h"
#include "world/combat/combat_seams.h"

namespace {

// Answer of the crew queries when nobody can be named. Crew indexes end at 236, so 255 can't be
// mistaken for one.
constexpr int kNone = 255;

// Three runs of 16 slots. Subtracting the first slot of a run gives the craft number: slot 20 is
// shuttle 3 and slot 33 is vehicle 0. Slot 0 and slots above 48 belong to no run.
bool fighter_slot(int slot) { return slot >= 1 && slot <= 16; }
bool shuttle_slot(int slot) { return slot >= 17 && slot <= 32; }
bool vehicle_slot(int slot) { return slot >= 33 && slot <= 48; }
bool craft_number(int n) { return n >= 0 && n < kBayCraft; }

// The player object once it has a crew (a career); the bay operations need one.
player_state* crewed() { return g_player_state && g_player_state->crew[0] ? g_player_state : nullptr; }

// Runs the operation when a crewed player object exists and the craft number is one of the 16.
template <class F>
void on_craft(int n, F f) {
    // The crew test comes first because the next step dereferences the player object. A number
    // outside the range is dropped silently.
    if (crewed() && craft_number(n)) f(*g_player_state);
}

// Makes no checks of its own: the caller must have confirmed a crewed player object and a number
// in range, since n indexes the record arrays directly.
int16_t record_state(craft_kind kind, int n) {
    const player_state& ps = *g_player_state;
    switch (kind) {
    case craft_kind::fighter: return ps.fc[n].state;
    case craft_kind::shuttle: return ps.sc[n].state;
    case craft_kind::vehicle: return ps.oc[n].state;
    case craft_kind::carrier: return ps.carrier_state;
    }
    // A kind outside the four reads as 0, the same answer the seam gives without a crew.
    return 0;
}

// The carrier has no branch here, so a loss reported for it changes nothing.
void lose(craft_kind kind, int n) {
    on_craft(n, [&](player_state& ps) {
        if (kind == craft_kind::fighter) ps.lose_fc(n);
        else if (kind == craft_kind::shuttle) ps.lose_sc(n);
        else if (kind == craft_kind::vehicle) ps.lose_oc(n);
    });
}

// Slot 1 becomes fighter 0, slot 17 shuttle 0 and slot 33 vehicle 0; the crew and range checks
// follow inside lose.
void write_off(int slot) {
    if (fighter_slot(slot)) lose(craft_kind::fighter, slot - 1);
    else if (shuttle_slot(slot)) lose(craft_kind::shuttle, slot - 17);
    else if (vehicle_slot(slot)) lose(craft_kind::vehicle, slot - 33);
}

// Vehicles are not launched by slot; they go out through seam_deploy_vehicle, which names the
// shuttle. For them, and without a crew, nullptr comes back with nothing attempted.
const char* launch(int slot) {
    if (!crewed()) return nullptr;
    if (fighter_slot(slot)) return g_player_state->launch_fc(slot - 1);
    if (shuttle_slot(slot)) return g_player_state->launch_sc(slot - 17);
    return nullptr;
}

const char* dock(int slot) {
    if (!crewed()) return nullptr;
    if (fighter_slot(slot)) return g_player_state->bay_fc(slot - 1);
    if (shuttle_slot(slot)) return g_player_state->dock_sc(slot - 17);
    return nullptr;
}

// A person boards the ATV of the shuttle it stands in, or leaves the ATV for
// the shuttle that carries it.
void board_vehicle(int crew_index, bool board) {
    // Rooms 75 to 90 are shuttles 0 to 15 and rooms 91 to 106 are vehicles 0 to 15, so someone in
    // room 78 boards from shuttle 3, and someone in room 94 is in vehicle 3.
    player_state* ps = crewed();
    if (!ps || crew_index < 0 || crew_index >= kCrewIndexCount) return;
    const int room = ps->crew_member(crew_index)->current_compartment();
    if (board) {
        if (room >= 75 && room <= 90) ps->board_oc(crew_index, room - 75);
        return;
    }
    // The vehicle doesn't say which shuttle carries it, so the shuttles are searched for one whose
    // atv equals the vehicle number. The first match ends the search; with no match the person
    // stays where they are.
    for (int s = 0; s < kBayCraft; ++s)
        if (room >= 91 && room <= 106 && ps->sc[s].atv == room - 91) {
            ps->leave_oc(crew_index, s);
            return;
        }
}

// Fighters are not covered and give kNone; their crew is asked for through the pilot and copilot
// seams.
int nth_aboard(int slot, int n) {
    if (!crewed()) return kNone;
    if (shuttle_slot(slot)) return g_player_state->nth_on_sc(slot - 17, n);
    if (vehicle_slot(slot)) return g_player_state->nth_on_oc(slot - 33, n);
    return kNone;
}

}  // namespace

void install_bay_ops() {
    shell_seams.crew_station_tally = crew_station_tally;
    shell_seams.fleet_cc_update = fleet_cc_update;

    seam_lose_fc = [](int n) { lose(craft_kind::fighter, n); };
    seam_lose_sc = [](int n) { lose(craft_kind::shuttle, n); };
    seam_lose_oc = [](int n) { lose(craft_kind::vehicle, n); };
    seam_launch_fc = [](int n) { launch(n + 1); };
    // The number is turned back into a slot, 3 into 20, so that launch can pick the kind. The
    // pointer it returns is dropped here, while seam_bay_launch passes it on.
    seam_launch_sc = [](int n) { launch(n + 17); };
    seam_damage_fc_system = [](int n, int d, int amount) {
        on_craft(n, [&](player_state& ps) { ps.damage_fc_system(n, d, amount); });
    };
    seam_damage_sc_system = [](int n, int d, int amount) {
        on_craft(n, [&](player_state& ps) { ps.damage_sc_system(n, d, amount); });
    };
    seam_damage_oc_system = [](int n, int d, int amount) {
        on_craft(n, [&](player_state& ps) { ps.damage_oc_system(n, d, amount); });
    };
    seam_fc_copilot_aboard = [](int n) {
        return crewed() && craft_number(n) ? g_player_state->fc_copilot_aboard(n) : kNone;
    };

    seam_fc_pilot_aboard = [](int n) {
        return crewed() && craft_number(n) ? g_player_state->fc_pilot_aboard(n) : kNone;
    };
    seam_drone_state = [](int n) { return crewed() && craft_number(n) ? int{g_player_state->drones[n].state} : 0; };
    seam_damage_drone = [](int n, int amount) { on_craft(n, [&](player_state& ps) { ps.damage_drone(n, amount); }); };
    seam_drone_lost = [](int n) { on_craft(n, [&](player_state& ps) { ps.drones[n].state = kBayLost; }); };
    // The number must be in range even for the carrier, although its state ignores it.
    seam_craft_bay_state = [](craft_kind kind, int n) {
        return crewed() && craft_number(n) ? int{record_state(kind, n)} : 0;
    };
    seam_lose_craft = lose;
    seam_fc_crew_lost = [](int n) { on_craft(n, [&](player_state& ps) { ps.fc_crew_lost(n); }); };
    seam_fc_shot_down = [](int n) { on_craft(n, [&](player_state& ps) { ps.fc_shot_down(n); }); };

    seam_station_manned = station_manned;
    seam_bay_launch = launch;
    seam_bay_dock = dock;
    seam_bay_write_off = write_off;
    seam_deploy_vehicle = [](int shuttle, int site) {
        on_craft(shuttle, [&](player_state& ps) { ps.deploy_oc(shuttle, static_cast<int16_t>(site)); });
    };
    seam_fc_pilot_slot = [](int n) { return crewed() && craft_number(n) ? g_player_state->fc_pilot_slot(n) : kNone; };
    // Unlike the neighbouring queries, this one answers 1 and not 0 when there is no crew or
    // either number is out of range.
    seam_can_load_vehicle = [](int vehicle, int shuttle) {
        if (!crewed() || !craft_number(vehicle) || !craft_number(shuttle)) return 1;
        return g_player_state->can_load_oc(vehicle, shuttle);
    };
    seam_fc_crew_recovered = [](int n) { on_craft(n, [&](player_state& ps) { ps.fc_crew_recovered(n); }); };
    seam_board_vehicle = board_vehicle;
    seam_shuttle_free_capacity = [](int n) {
        return crewed() && craft_number(n) ? g_player_state->sc_free_capacity(n) : 0;
    };
    seam_nth_aboard = nth_aboard;
}
