// What the game tick and the player craft's step routines need of parts not
// built yet: the player object's own tick, power and contamination services,
// the bays' launches, the weapon displays and the ship systems' switches.
// Each is installed by its owner; until then the defaults below stand.
#pragma once
#include <cstdint>

struct dynamic;
struct player_ship;
struct region;

// `player_tick`: one tick of the player object; 5 when the player died. Default: 0.
extern int (*seam_player_tick)();
// `player_state::zone_contaminated` and `contaminate_zone` (zones 0-3). Defaults: clean, nothing.
extern bool (*seam_zone_contaminated)(int zone);
extern void (*seam_contaminate_zone)(int zone);
// `player_state::reactor_output` in percent. Default: 0.
extern int16_t (*seam_reactor_output)();
// `player_state::free_power` and `balance_power`. Defaults: none spare, nothing.
extern int16_t (*seam_free_power)();
extern void (*seam_balance_power)();
// `player_state::system_level` (kind) of a carrier system. Default: 0.
extern int16_t (*seam_system_level)(int kind);
// `player_state::fc_copilot_aboard` (bay): pilot slot or 255. Default: 255.
extern int (*seam_fc_copilot_aboard)(int bay);
// `script_fire_timed` (mission scripts). Default: nothing.
extern void (*seam_script_fire_timed)();
// `transit_launch_shuttle` and `transit_launch_fighter` (bay). Defaults: nothing.
extern void (*seam_transit_launch_shuttle)(int bay);
extern void (*seam_transit_launch_fighter)(int bay);
// `craft_loadout_view_build`: the craft's weapon display list. Default: nothing.
extern void (*seam_loadout_view_build)(player_ship* craft);
// `craft_loadout_empty` (craft, a, b). Default: not empty.
extern bool (*seam_craft_loadout_empty)(player_ship* craft, int a, int b);
// `craft_need_power` (craft, channel, amount): the power is there. Default: no.
extern bool (*seam_craft_need_power)(player_ship* craft, int channel, int amount);
// The launch record's mount: `hardpoint_slot_kind`, the class of
// `craft_hardpoint_item` (`craft_model_class_index`, -1 none) and
// `craft_reload_hardpoint`. Defaults: 0, -1, nothing.
extern int (*seam_hardpoint_slot_kind)(player_ship* craft, int record);
extern int (*seam_hardpoint_class)(player_ship* craft, int record);
extern void (*seam_reload_hardpoint)(player_ship* craft, int record);
// The craft's gun: `craft_gun_ready`, the stored charge a burst needs (0:
// the gun cannot fire now); the charge a burst spent; the damage factor
// byte (a shot's damage x factor / 5). Defaults: 0, nothing, 5.
extern int32_t (*seam_craft_gun_ready)(player_ship* craft);
extern void (*seam_craft_gun_spend)(player_ship* craft, int32_t charge);
extern int (*seam_craft_damage_factor)(player_ship* craft);
// Damage to one system of a fighter, shuttle or ATV (bay 0-15, system,
// amount): `player_state::damage_fc_system`, `damage_sc_system`,
// `damage_oc_system`. Defaults: nothing.
extern void (*seam_damage_fc_system)(int bay, int system, int amount);
extern void (*seam_damage_sc_system)(int bay, int system, int amount);
extern void (*seam_damage_oc_system)(int bay, int system, int amount);
// Ship system switches: `dynamic::tow_release`, `cloak_off`, `cancel_charge`,
// `engine_stop` and `reactor_stop`. Defaults: nothing.
extern void (*seam_tow_release)(dynamic* d);
extern void (*seam_cloak_off)(dynamic* d);
extern void (*seam_cancel_charge)(dynamic* d);
extern void (*seam_engine_stop)(dynamic* d);
extern void (*seam_reactor_stop)(dynamic* d);
// The bay operations of the carrier's craft: `player_state::lose_fc`,
// `lose_sc`, `lose_oc` (bay) and `launch_fc`, `launch_sc` (bay; their refusal
// text is not needed here). Defaults: nothing.
extern void (*seam_lose_fc)(int bay);
extern void (*seam_lose_sc)(int bay);
extern void (*seam_lose_oc)(int bay);
extern void (*seam_launch_fc)(int bay);
extern void (*seam_launch_sc)(int bay);
// The player's message list: posts and removes every entry. Default: nothing.
extern void (*seam_player_messages_post)();
// What the world save keeps of the mission phases: the ACM deadline, state
// and the index of the current ACM record (-1 none). A restored index that
// names no record of the loaded table leaves no record current. Defaults:
// zeros and -1 written, nothing restored.
extern void (*seam_acm_save_words)(int32_t words[3]);
extern void (*seam_acm_restore_words)(const int32_t words[3]);
// The script latch words of the global ids 2048-4095, in id order, that the
// world save keeps in its last block; restoring zeros clears them. Defaults:
// zeros written, nothing restored.
inline constexpr int kSavedLatchWords = 2048;
extern void (*seam_script_latches_save)(uint32_t words[kSavedLatchWords]);
extern void (*seam_script_latches_restore)(const uint32_t words[kSavedLatchWords]);
// The order menus' recent-object lists that the world save keeps: kind 0
// observed, 1 ordered, 2 the priority targets; null (size 0) when there is
// no such list. Default: none.
extern dynamic** (*seam_recent_objects)(int kind, int* size);
// `pte_local_time` (region, x, y, minutes out): the local time of day
// (0-1439 minutes) at a position on a planet surface; false outside the
// planet's day clock. Default: false.
extern bool (*seam_pte_local_time)(const region* r, double x, double y, int* minutes);

// Puts every hook back to its default.
void player_seams_reset();
// Names of the hooks still at their defaults.
const char* const* player_seams_missing(int* count);
