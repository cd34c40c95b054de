/*
 * Supplies neutral defaults for the player side's hooks, so that the step, tick and save routines
 * can call through them before an owner has installed its own. One function serves several hooks
 * where the signature and the neutral answer agree. The table at the end pairs hook and default,
 * and a caller cannot tell from the call which of the two it reached.
 */
#include "player/seams.h"

#include "shell/seam_table.h"

namespace {
// 0 differs from 5, the result kvf_elapse_time takes as the player's death.
int tick_alive() { return 0; }
bool zone_clean(int) { return false; }
void no_zone(int) {}
// A free power of 0 is not negative, so power_shortage_check asks for no balancing.
int16_t level_zero() { return 0; }
int16_t kind_zero(int) { return 0; }
void no_action() {}
int nobody(int) { return 255; }
void no_bay(int) {}
void no_view(player_ship*) {}
bool not_empty(player_ship*, int, int) { return false; }
// Without power carrier_launch_missiles returns before it looks at a record.
bool no_power(player_ship*, int, int) { return false; }
int mount_none(player_ship*, int) { return 0; }
int class_none(player_ship*, int) { return -1; }
void no_reload(player_ship*, int) {}
void no_switch(dynamic*) {}
int32_t gun_not_ready(player_ship*) { return 0; }
void no_charge(player_ship*, int32_t) {}
// Factor 5 leaves a shot unchanged: 40 x 5 / 5 = 40.
int full_damage(player_ship*) { return 5; }
void no_craft_damage(int, int, int) {}
// The third word is an index, so "none" has to be -1; 0 would name the first record.
void no_acm_words(int32_t words[3]) {
    words[0] = words[1] = 0;
    words[2] = -1;
}
void no_acm_restore(const int32_t*) {}
// Fills the whole block, because world_settings_save passes an uninitialised array and writes
// every word of it.
void no_latches(uint32_t words[kSavedLatchWords]) {
    for (int i = 0; i < kSavedLatchWords; ++i) words[i] = 0;
}
void no_latch_restore(const uint32_t*) {}
bool no_local_time(const region*, double, double, int*) { return false; }
// The save code then writes null references for the missing entries, which keeps the file's layout
// the same.
dynamic** no_recent_list(int, int* size) {
    *size = 0;
    return nullptr;
}
}  // namespace

// Every hook and its default: the definitions, the reset and the listing come
// from this one table.
#define PLAYER_SEAMS(X)                            \
    X(seam_player_tick, tick_alive)                \
    X(seam_zone_contaminated, zone_clean)          \
    X(seam_contaminate_zone, no_zone)              \
    X(seam_reactor_output, level_zero)             \
    X(seam_free_power, level_zero)                 \
    X(seam_balance_power, no_action)               \
    X(seam_system_level, kind_zero)                \
    X(seam_fc_copilot_aboard, nobody)              \
    X(seam_script_fire_timed, no_action)           \
    X(seam_transit_launch_shuttle, no_bay)         \
    X(seam_transit_launch_fighter, no_bay)         \
    X(seam_loadout_view_build, no_view)            \
    X(seam_craft_loadout_empty, not_empty)         \
    X(seam_craft_need_power, no_power)             \
    X(seam_hardpoint_slot_kind, mount_none)        \
    X(seam_hardpoint_class, class_none)            \
    X(seam_reload_hardpoint, no_reload)            \
    X(seam_craft_gun_ready, gun_not_ready)         \
    X(seam_craft_gun_spend, no_charge)             \
    X(seam_craft_damage_factor, full_damage)       \
    X(seam_damage_fc_system, no_craft_damage)      \
    X(seam_damage_sc_system, no_craft_damage)      \
    X(seam_damage_oc_system, no_craft_damage)      \
    X(seam_tow_release, no_switch)                 \
    X(seam_cloak_off, no_switch)                   \
    X(seam_cancel_charge, no_switch)               \
    X(seam_engine_stop, no_switch)                 \
    X(seam_reactor_stop, no_switch)                \
    X(seam_lose_fc, no_bay)                        \
    X(seam_lose_sc, no_bay)                        \
    X(seam_lose_oc, no_bay)                        \
    X(seam_launch_fc, no_bay)                      \
    X(seam_launch_sc, no_bay)                      \
    X(seam_player_messages_post, no_action)        \
    X(seam_acm_save_words, no_acm_words)           \
    X(seam_acm_restore_words, no_acm_restore)      \
    X(seam_script_latches_save, no_latches)        \
    X(seam_script_latches_restore, no_latch_restore) \
    X(seam_recent_objects, no_recent_list)         \
    X(seam_pte_local_time, no_local_time)

// A default must match its hook's signature exactly, since pointers to different function types do
// not convert.
SEAM_TABLE(PLAYER_SEAMS, player_seams_reset, player_seams_missing)
