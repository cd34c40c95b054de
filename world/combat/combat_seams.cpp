/*
 * Supplies the default behaviour of the hooks through which combat code reaches crew, stores,
 * scripts, cameras, network messages and effects. Each row of one macro table pairs a hook with a
 * default function, and the table is expanded once at the end. Most defaults do nothing or return
 * a neutral answer, so callers can call a hook without testing it first. The break-up clock
 * functions are the exception: they keep real state in the object's break_up field and work as a
 * group. Several hooks of the same signature share one default, so changing a default's body can
 * change more than one hook.
 */
#include "world/combat/combat_seams.h"

#include "shell/seam_table.h"

namespace {
bool no(dynamic*) { return false; }
bool no_pods(dynamic*) { return false; }
bool cannot_fire(dynamic*) { return false; }
void no_stores(dynamic*, int) {}
int no_pod_store(dynamic*) { return 0; }
void no_marine_radio(int, const char*) {}
void no_motors(int, int) {}
// Writes nothing through the two vec3d pointers, so the count of 0 is the caller's only sign that
// they hold no points.
int no_barrels(dynamic*, int, vec3d*, vec3d*) { return 0; }
// False also means that the matrix was left as the caller had it.
bool no_aim(dynamic*, mat3*) { return false; }
void no_tracking(dynamic*) {}
int no_hand_weapon(dynamic*, vec3d*, vec3d*) { return 0; }
float hand_height_zero(dynamic*) { return 0.0f; }
// With this default cloak_on_fire still shimmers the model, but cloak_state stays as it was.
void no_decloak(dynamic*) {}
// Makes gun_factor 0 for a player's craft, unlike system_whole below, which reports undamaged
// systems as 100.
int no_gun_integrity(const dynamic*) { return 0; }
void no_contrail(const model_node*, int, bool, bool) {}
void no_contrail_end(const model_node*, int) {}
// 0 lies outside the 5 to 8 range in which contrails_on holds back the trails of the player's
// craft.
int no_transit() { return 0; }
int drone_fine(int) { return 0; }
void no_drone_damage(int, int) {}
// 100 whatever the craft, slot or system, so damage sent to no_system_damage never shows in a
// later reading.
int system_whole(craft_kind, int, int) { return 100; }
void no_system_damage(craft_kind, int, int, int) {}
int average_whole(craft_kind, int) { return 100; }
// True for any index, so under this default the answer cannot serve to end a loop over the
// systems.
bool lists_every_system(craft_kind, int, int) { return true; }
int bay_fine(craft_kind, int) { return 0; }
// -1 rather than 0, which keeps an absent crew member apart from one whose health is 0.
int no_crew_member(int) { return -1; }
void no_crew_health(int, int) {}
// Shared by the hooks for a lost drone, a killed crew member and a cleared crew waypoint;
// behaviour meant for one of them needs a function of its own.
void no_crew(int) {}
void no_kill(int) {}
void no_total_kill() {}
// Absence is 255 here, not the -1 of no_crew_member, so the two results need different tests.
int no_pilot_aboard(int) { return 255; }
void no_craft_loss(craft_kind, int) {}
void no_bay(int) {}
int career_zero() { return 0; }
int asset_kind_zero() { return 0; }
void no_points(int32_t) {}
void no_credits(int64_t) {}
void no_award(int) {}
// Serves the attacked, disabled and depart triggers; the destroyed trigger takes a second object
// and so has its own default.
void no_trigger(dynamic*) {}
void no_band(dynamic*, int, int) {}
void no_destroyed_trigger(dynamic*, dynamic*) {}
void no_tacops() {}
// Stands behind four hooks: break off, flee, pass the wing lead and clear the slot's waypoints.
void no_order(dynamic*) {}
int no_stock(dynamic*, int) { return 0; }
bool no_care(dynamic*) { return false; }
bool gear_free(kvItemMgr*) { return false; }
int gear_standing(kvItemMgr*) { return 0; }
bool gear_not_dying(kvItemMgr*) { return false; }
void no_gear_death(kvItemMgr*) {}
// True is the permissive answer: under the default no shot is held back for an obstructed line.
bool clear_shot(dynamic*, dynamic*) { return true; }
void no_flash(int) {}
void no_jitter(player_ship*, int) {}
int view_mode_zero() { return 0; }
void no_relay(region*, const char*) {}
void no_watch(dynamic*) {}
void no_loss_camera(int) {}
void no_death_camera() {}
uint32_t type_code_zero(const dynamic*) { return 0; }
void no_damage_message(dynamic*, int32_t, dynamic*, bool, bool) {}
void no_destroy_message(dynamic*, dynamic*, int) {}
void no_base_reset(dynamic*) {}

// The model-less break-up: it ends as soon as it starts, and the clock on the
// object runs on so that the status counts up to gone.
void clock_start(dynamic* d, float, float) { d->break_up = {-1, 0, 0}; }
// Returns a copy, so changing the result does not move the object's clock; that takes
// clock_advance or clock_set.
break_up_clock clock_read(dynamic* d) { return d->break_up; }
// A time of 0 means that the clock is not running, and it stays 0 however many milliseconds pass.
// A running clock at 200 goes to 240 for a step of 40. The bool is ignored.
void clock_advance(dynamic* d, int32_t ms, bool) {
    if (d->break_up.time != 0) d->break_up.time += ms;
}
// Changes the time alone and keeps the other fields of the clock. Setting 0 makes clock_advance
// stand still, and any other value lets it run on.
void clock_set(dynamic* d, int32_t time) { d->break_up.time = time; }
// Resets the whole clock, not just its time, so nothing of an earlier break-up is carried into the
// next one.
void clock_stop(dynamic* d) { d->break_up = {}; }

// False tells the caller that no effect was started.
bool no_explosion_effect(dynamic*, const char*, bool) { return false; }
void no_explosion_flash(float) {}
void no_smoke_cloud(dynamic*) {}
void no_fragment_trail(projectile*, int) {}
void no_fragment_contrail(projectile*) {}
void no_shield_hit(dynamic*, const vec3d&, const vec3d&, float) {}
void no_armour_impact(dynamic*, const vec3d&, const vec3d&) {}
void no_hit_flash(int32_t) {}
bool decal_not_loaded(int) { return false; }
// The hook asks whether the animations are disabled, so false here means that they are on.
bool shield_anims_on() { return false; }
void no_strike_view(region*, const vec3d&, float, bool) {}
void no_planet_change(const char*) {}
void no_crater(region*, const vec3d&, float) {}
}  // namespace

// Every hook with its default, once: the definitions, the reset and the
// listing come from this table. Add new rows at the end.
#define COMBAT_SEAMS(X) \
    X(seam_craft_has_gun, no) \
    X(seam_craft_has_weapon_pods, no_pods) \
    X(seam_craft_can_fire, cannot_fire) \
    X(seam_launch_stores, no_stores) \
    X(seam_selected_pod_store, no_pod_store) \
    X(seam_marine_radio_message, no_marine_radio) \
    X(seam_pad_motors, no_motors) \
    X(seam_barrel_points, no_barrels) \
    X(seam_player_aim_matrix, no_aim) \
    X(seam_track_missile, no_tracking) \
    X(seam_hand_weapon_points, no_hand_weapon) \
    X(seam_hand_height, hand_height_zero) \
    X(seam_decloak_to_fire, no_decloak) \
    X(seam_craft_gun_integrity, no_gun_integrity) \
    X(seam_contrail_attach, no_contrail) \
    X(seam_contrail_finish, no_contrail_end) \
    X(seam_transit_sequence, no_transit) \
    X(seam_drone_state, drone_fine) \
    X(seam_damage_drone, no_drone_damage) \
    X(seam_drone_lost, no_crew) \
    X(seam_craft_system_integrity, system_whole) \
    X(seam_damage_craft_system, no_system_damage) \
    X(seam_craft_average_integrity, average_whole) \
    X(seam_craft_has_system, lists_every_system) \
    X(seam_craft_bay_state, bay_fine) \
    X(seam_crew_health, no_crew_member) \
    X(seam_crew_set_health, no_crew_health) \
    X(seam_kill_crew, no_crew) \
    X(seam_crew_waypoint_clear, no_crew) \
    X(seam_crew_add_kill, no_kill) \
    X(seam_player_add_kill, no_total_kill) \
    X(seam_fc_pilot_aboard, no_pilot_aboard) \
    X(seam_lose_craft, no_craft_loss) \
    X(seam_fc_crew_lost, no_bay) \
    X(seam_fc_shot_down, no_bay) \
    X(seam_player_career, career_zero) \
    X(seam_player_asset_kind, asset_kind_zero) \
    X(seam_add_career_points, no_points) \
    X(seam_add_credits, no_credits) \
    X(seam_add_award, no_award) \
    X(seam_script_fire_attacked, no_trigger) \
    X(seam_script_fire_damage_band, no_band) \
    X(seam_script_fire_disabled, no_trigger) \
    X(seam_script_fire_destroyed, no_destroyed_trigger) \
    X(seam_script_fire_depart, no_trigger) \
    X(seam_tacops_close, no_tacops) \
    X(seam_break_off, no_order) \
    X(seam_flee, no_order) \
    X(seam_pass_wing_lead, no_order) \
    X(seam_clear_slot_waypoints, no_order) \
    X(seam_stock_count, no_stock) \
    X(seam_needs_care, no_care) \
    X(seam_gear_anim_locked, gear_free) \
    X(seam_gear_action_state, gear_standing) \
    X(seam_gear_is_dying, gear_not_dying) \
    X(seam_gear_start_death, no_gear_death) \
    X(seam_has_clear_shot, clear_shot) \
    X(seam_screen_flash, no_flash) \
    X(seam_player_jitter, no_jitter) \
    X(seam_view_mode, view_mode_zero) \
    X(seam_probe_relay_message, no_relay) \
    X(seam_watch_object, no_watch) \
    X(seam_start_loss_camera, no_loss_camera) \
    X(seam_start_death_camera, no_death_camera) \
    X(seam_type_code, type_code_zero) \
    X(seam_mp_send_damage, no_damage_message) \
    X(seam_mp_broadcast_destroy, no_destroy_message) \
    X(seam_model_reset_base, no_base_reset) \
    X(seam_break_up_start, clock_start) \
    X(seam_break_up_clock, clock_read) \
    X(seam_break_up_advance, clock_advance) \
    X(seam_break_up_set_time, clock_set) \
    X(seam_model_reset_motion, clock_stop) \
    X(seam_explosion_effect, no_explosion_effect) \
    X(seam_explosion_flash, no_explosion_flash) \
    X(seam_smoke_grenade_cloud, no_smoke_cloud) \
    X(seam_fragment_trail, no_fragment_trail) \
    X(seam_fragment_contrail, no_fragment_contrail) \
    X(seam_shield_hit, no_shield_hit) \
    X(seam_armour_impact, no_armour_impact) \
    X(seam_hit_flash, no_hit_flash) \
    X(seam_load_damage_decal, decal_not_loaded) \
    X(seam_shield_anims_disabled, shield_anims_on) \
    X(seam_strike_view, no_strike_view) \
    X(seam_destroy_planet, no_planet_change) \
    X(seam_add_crater, no_crater)

// The second and third arguments name the functions made from the table. A default must have
// exactly the signature its hook is declared with, and a hook declared in the header but given no
// row gets no definition, reset or listing from here.
SEAM_TABLE(COMBAT_SEAMS, combat_seams_reset, combat_seams_missing)
