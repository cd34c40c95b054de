/*
 * Holds the defaults for the hooks through which launches, docking and transit sequences reach the
 * display, the bays, the crew and the scripts. Callers use a hook without first asking whether it
 * is installed, so each stub answers with a value they already handle, mostly a refusal or an
 * empty result. One list ties hooks to stubs for SEAM_TABLE, and view() is the shortcut to the
 * current set of view values.
 */
#include "motion/transit/transit_seams.h"

#include "motion/transit/transit_view.h"
#include "shell/seam_table.h"

namespace {
// One static set, so values written through view() persist between calls even with no display
// installed.
view_globals fallback_view;
view_globals* own_view() { return &fallback_view; }
void no_cycle(int) {}
void no_call() {}
void no_flare(dynamic*, const vec3d&, bool) {}
void no_tunnel(int) {}
void no_cockpit_trail(dynamic*, bool) {}
void no_move(dynamic*, const vec3d&, const vec3d&, region*, region*) {}
int no_bay_state(int) { return 0; }
const char* no_name(int) { return nullptr; }
bool not_manned(int) { return false; }
const char* no_refusal(int) { return nullptr; }
void no_deploy(int, int) {}
// Not 0, which is a valid vehicle number; transit_self_destruct compares with 99 before it adds
// the vehicle's crew.
int no_vehicle(int) { return 99; }
launch_crew nobody(int) { return {}; }
int no_pilot(int) { return 255; }
void no_fuel(int, int) {}
const char* bay_takes(int) { return nullptr; }
// Any answer but 0 is a refusal, so no vehicle is loaded by default.
int cannot_load(int, int) { return 1; }
void no_slot_call(int) {}
int no_compartment() { return 0; }
bool cannot_enter(int, int, int) { return false; }
const char* no_model_file(int) { return ""; }
void no_dock_name(const char*) {}
int no_system_record(int) { return -1; }
// The buffer is left unwritten, so a caller may read only as many entries as the returned count.
int no_crew_listed(int, uint8_t*, int) { return 0; }
// A refusal makes transit_disembark_crew keep the id in the craft's crew list, so nobody is lost
// while the crew records are not connected.
bool not_put_down(int, int, int) { return false; }
dynamic* no_person(dynamic*, int) { return nullptr; }
void no_capture(dynamic*, dynamic*) {}
bool cannot_deliver(dynamic*, dynamic*, dynamic*) { return false; }
void no_object_call(dynamic*) {}
void no_docked_trigger(dynamic*, dynamic*) {}
int no_menu(const char*) { return -1; }
void no_pick_up(dynamic*, int) {}
void no_boarding(int, bool) {}
drone_cargo no_drone(int) { return {}; }
int no_capacity(int) { return 0; }
void no_hold_add(int, int) {}
}  // namespace

// Asks the hook on each call, so a display installed later takes effect at the next call, while a
// reference kept from before still points at the earlier set. The hook must not return null, since
// the result is dereferenced at once.
view_globals& view() { return *seam_view_globals(); }

// Hooks with the same signature and the same harmless default share a stub, such as
// no_object_call; changing a shared stub changes the default of every hook paired with it.
#define TRANSIT_SEAMS(X)                               \
    X(seam_view_globals, own_view)                     \
    X(seam_radar_cycle_target, no_cycle)               \
    X(seam_tactical_region_clear, no_call)             \
    X(seam_shield_flare, no_flare)                     \
    X(seam_tunnel_effect, no_tunnel)                   \
    X(seam_cockpit_contrail, no_cockpit_trail)         \
    X(seam_move_to_region, no_move)                    \
    X(seam_bay_state, no_bay_state)                    \
    X(seam_bay_asset_name, no_name)                    \
    X(seam_station_manned, not_manned)                 \
    X(seam_bay_launch, no_refusal)                     \
    X(seam_deploy_vehicle, no_deploy)                  \
    X(seam_shuttle_vehicle, no_vehicle)                \
    X(seam_launch_crew, nobody)                        \
    X(seam_fc_pilot_slot, no_pilot)                    \
    X(seam_bay_fuel_set, no_fuel)                      \
    X(seam_bay_dock, bay_takes)                        \
    X(seam_can_load_vehicle, cannot_load)              \
    X(seam_fc_crew_recovered, no_slot_call)            \
    X(seam_bay_write_off, no_slot_call)                \
    X(seam_lose_carrier_contents, no_call)             \
    X(seam_commander_compartment, no_compartment)      \
    X(seam_crew_enter, cannot_enter)                   \
    X(seam_crew_model_file, no_model_file)             \
    X(seam_crew_in_compartment, no_crew_listed)        \
    X(seam_crew_put_down, not_put_down)                \
    X(seam_spawn_crew_person, no_person)               \
    X(seam_fp_exit_craft, no_call)                     \
    X(seam_take_over_craft, no_object_call)            \
    X(seam_carrier_system_integrity, no_system_record) \
    X(seam_dock_name_set, no_dock_name)                \
    X(seam_return_guests, no_call)                     \
    X(seam_capture, no_capture)                        \
    X(seam_can_deliver_tow, cannot_deliver)            \
    X(seam_deliver_tow, no_object_call)                \
    X(seam_script_fire_docked, no_docked_trigger)      \
    X(seam_order_back, no_object_call)                 \
    X(seam_order_tow_none, no_object_call)             \
    X(seam_station_menu_open, no_menu)                 \
    X(seam_station_menu_close, no_call)                \
    X(seam_fp_pick_up, no_pick_up)                     \
    X(seam_portal_menu_open, no_call)                  \
    X(seam_board_vehicle, no_boarding)                 \
    X(seam_shuttle_drone_cargo, no_drone)              \
    X(seam_shuttle_free_capacity, no_capacity)         \
    X(seam_shuttle_hold_add, no_hold_add)

SEAM_TABLE(TRANSIT_SEAMS, transit_seams_reset, transit_seams_missing)
