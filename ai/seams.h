// What the AI's decisions need of parts not built yet: contact reports,
// rescue launches and the shield charge of the player's craft, and the gear
// state of a multiplayer client's persons. Each is installed by its owner.
#pragma once
#include <cstdint>

struct dynamic;

// `dynamic::report_contacts`: the object reports what it sees. Default: nothing.
extern void (*seam_report_contacts)(dynamic* d);
// `dynamic::launch_rescue` of a crippled friend. Default: nothing.
extern void (*seam_launch_rescue)(dynamic* d);
// `dynamic::set_charge_rate` (mode, value) of a player craft. Default: nothing.
extern void (*seam_set_charge_rate)(dynamic* d, int mode, int value);
// `dynamic::is_client_gear_state2`. Default: no.
extern bool (*seam_client_gear_state2)(const dynamic* d);
// `dynamic::turret_can_engage` (candidate, turret hardpoint). Default: no.
extern bool (*seam_turret_can_engage)(dynamic* d, dynamic* candidate, int turret);
// `dynamic::launch_craft` (target, category, class index, count) from the
// object's bays; the leader launched or null. Default: none launched.
extern dynamic* (*seam_bays_launch)(dynamic* from, dynamic* target, int category, int class_index, int count);
// `dynamic::launch_response_force` against a target: up to that many persons,
// drones, close air, fighters, cruisers, carriers, transports and shuttles.
// Default: nothing.
extern void (*seam_bays_response_force)(dynamic* from, dynamic* target, int persons, int drones, int close_air,
                                          int fighters, int cruisers, int carriers, int transports, int shuttles);
// `dynamic::order_tow` (other, mode, destination, follow-up mode) of a
// rescue shuttle or tug. Default: nothing.
extern void (*seam_bays_order_tow)(dynamic* d, dynamic* other, int mode, dynamic* destination, int follow_up);
// `script_detect_contacts`: the mission script's contact searches look at the
// object's new contact list. Default: nothing.
extern void (*seam_script_detect_contacts)(dynamic* d);

// The display text of a waypoint action code (`waypoint_order_text`, player's
// texts). Default: "".
extern const char* (*seam_waypoint_order_text)(int code);

// The player object's visitors: `player_state::add_guest` (name or null,
// compartment), `add_prisoner`, `add_intruder` (compartment) give the new
// person's crew index, 255 when there is no free place; `release_guest`,
// `clear_person_a`, `clear_person_b` let one go again; the name of the guest
// with that crew index. Defaults: 255, nothing, "".
extern int (*seam_add_guest)(const char* name, int16_t compartment);
extern int (*seam_add_prisoner)(int16_t compartment);
extern int (*seam_add_intruder)(int16_t compartment);
extern void (*seam_release_guest)(int crew_index);
extern void (*seam_clear_person_a)(int crew_index);
extern void (*seam_clear_person_b)(int crew_index);
extern const char* (*seam_guest_name)(int crew_index);

// The player's stores of goods: the count slot of an item in a crew member's
// record or in a shuttle's or ground vehicle's hold (null when the object
// keeps none), and the carrier inventory's count of an item and a change that
// keeps the inventory's own limits. Defaults: null, 0, nothing.
extern int16_t* (*seam_cargo_store_slot)(const dynamic* d, int item);
extern int (*seam_cargo_carrier_count)(int item);
extern void (*seam_cargo_carrier_add)(int item, int count);
// Free cargo space of the hold of one of the player's shuttles or ground
// vehicles, by craft slot (`player_state::sc_free_capacity`,
// `oc_free_capacity`). Default: none.
extern int (*seam_hold_free_capacity)(int craft_slot);

// Puts every hook back to its default.
void ai_seams_reset();
// Names of the hooks still at their defaults.
const char* const* ai_seams_missing(int* count);
