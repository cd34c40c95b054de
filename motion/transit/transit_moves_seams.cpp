/*
 * Gives the hooks used by region moves, jumps and hazards a default body, so that movement can run
 * before the owning subsystems install theirs. The stubs do nothing or give a neutral answer such
 * as -1, null or false. One list pairs each hook with its stub, and SEAM_TABLE takes that list
 * together with the names of the reset function and of the function that reports hooks still at
 * their defaults.
 */
#include "motion/transit/transit_moves_seams.h"

#include "shell/seam_table.h"

namespace {
int no_career() { return -1; }
void nothing() {}
void no_region_name(const char*) {}
int32_t no_standing(int, int) { return -1; }
void no_dock(const char*, const char*) {}
void no_aboard(int, int) {}
// Full rather than 0, so that craft count as undamaged while no owner reports their systems.
int full_condition(const player_ship*, int) { return 100; }
int no_skill(const player_ship*, bool) { return -1; }
void no_fuel(const player_ship*, int32_t) {}
void no_region_event(dynamic*, int) {}
void no_follow(dynamic*, region*, region*) {}
void no_report(dynamic*) {}
const char* no_stamp() { return nullptr; }
void no_cycle(int) {}
void no_relay(int, region*, const char*) {}
void no_flash(int) {}
bool no_sun(vec3d*) { return false; }
int32_t no_bonus(region*) { return 0; }
}  // namespace

// A stub must fit the signature its hook has in the header; the three hooks without arguments or
// result share nothing().
#define TRANSIT_MOVES_SEAMS(X)                              \
    X(seam_transit_player_career, no_career)               \
    X(seam_transit_kill_commander, nothing)                \
    X(seam_transit_store_region, no_region_name)           \
    X(seam_transit_race_standing, no_standing)             \
    X(seam_transit_dock_at, no_dock)                       \
    X(seam_transit_aboard, no_aboard)                      \
    X(seam_transit_craft_system, full_condition)           \
    X(seam_transit_aboard_skill, no_skill)                 \
    X(seam_transit_fuel_display, no_fuel)                  \
    X(seam_transit_start_orbit_climb, nothing)             \
    X(seam_transit_script_region_event, no_region_event)   \
    X(seam_transit_tacops_follow, no_follow)               \
    X(seam_transit_report_contacts, no_report)             \
    X(seam_transit_time_stamp, no_stamp)                   \
    X(seam_transit_radar_cycle_target, no_cycle)           \
    X(seam_transit_probe_relay, no_relay)                  \
    X(seam_transit_screen_flash, no_flash)                 \
    X(seam_transit_hud_sync, nothing)                      \
    X(seam_transit_sun_direction, no_sun)                  \
    X(seam_transit_probe_bonus, no_bonus)

SEAM_TABLE(TRANSIT_MOVES_SEAMS, transit_moves_seams_reset, transit_moves_seams_missing)
