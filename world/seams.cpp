/*
 * Gives the world model a complete set of fallback behaviours, so that its calls through hook
 * pointers have a target before other subsystems install their own functions. Most fallbacks
 * ignore their arguments and return a neutral value such as zero, false or null. A few do real
 * work: picking a script number, aiming a transit arrival, taking the profile's save slot,
 * clearing a tractor lock and asking the terrain hook for a height. One table pairs each hook with
 * its fallback, and its expansion at the end ties the two together. Several hooks of the same
 * signature share one fallback.
 */
#include "world/seams.h"

#include "shell/config/customized_config.h"
#include "shell/seam_table.h"
#include "world/dynamic.h"
#include "world/session/restart.h"
#include "world/vec_math.h"

namespace {
// With a constant 0, code that compares frame counts sees no frame pass until the shell installs
// the real counter.
int32_t frame_zero() { return 0; }
uint8_t race_zero(const region*) { return 0; }
object_group* no_group(const char*) { return nullptr; }
float radius_zero(const object_group*) { return 0.0f; }
// An empty text rather than null, so a caller may read the name without a test; no_label differs
// and does return null.
const char* no_name(const object_group*) { return ""; }
kvModel* no_model(dynamic*) { return nullptr; }
model_node* no_root(kvModel*) { return nullptr; }
void no_create(object_head*) {}
void no_delete(kvModel*) {}
// Shared by many hooks that take only a dynamic, from contrails to script firing. Giving it a body
// would change all of them at once, so a hook that needs its own default needs its own function.
void no_effect(dynamic*) {}
void no_gear_mask(dynamic*, uint32_t, uint32_t) {}
void no_dying_step(dynamic*, int32_t) {}
void no_gear_delete(kvItemMgr*, kvModel*) {}
// Stands for both the radar rebuild mark and the placing of objects that await the player, as both
// hooks take no arguments.
void no_radar() {}
// Null means no label, so a message builder must test the result before using it as text. It
// serves the plain label hook too.
const char* no_label(const dynamic*) { return nullptr; }
int16_t no_mp_id(dynamic*) { return 0; }
object_group* no_model_group(const char*) { return nullptr; }
void no_region_action(region*) {}
void no_place(region*, dynamic*) {}
void no_follow(const placement&) {}
void no_signal(int) {}
void no_rearm(dynamic*, int32_t) {}
void no_crew_message(int, const char*, const char*, int, int, int) {}
int32_t minute_zero() { return 0; }
dynamic* no_craft() { return nullptr; }
dynamic* no_craft_near(const dynamic*) { return nullptr; }
// A script_id of 0 counts as unset. With script_id 0 and default_script_id 12 the result is 12;
// with script_id 7 it is 7, whatever the default. The object is read without a test, so d must not
// be null.
int16_t script_number(const dynamic* d) { return d->script_id != 0 ? d->script_id : d->default_script_id; }
void no_forget(dynamic*, bool) {}
int no_skill(const dynamic*) { return 0; }
bool no_transit(const dynamic*) { return false; }
void no_moved(int32_t) {}
// The output vector is left unwritten when this returns false, so a caller must not read it and
// has to fall back on the stored position.
bool no_prediction(const object_head*, int32_t, vec3d*) { return false; }
bool no_display_position(const dynamic*, vec3d*) { return false; }
float no_eye_height(const dynamic*) { return 0.0f; }
// The empty braces take the view's member initialisers, so all three pointers are null and must be
// tested before use.
radar_anchor_view no_anchor(int32_t) { return {}; }
// Neither corner is written, so min and max hold whatever the caller put there.
bool no_box(kvModel*, kvVector*, kvVector*) { return false; }
kvModel* no_model_by_name(const char*, const char*) { return nullptr; }
const char* no_player_name(const dynamic*) { return nullptr; }
void no_gear_model(kvItemMgr*, kvModel*) {}
void no_finish(kvModel*) {}
// The callback is not run at all, so whatever the caller gathers through ctx stays as it was.
bool no_instances(const char*, void (*)(void*, const model_instance_place&), void*) { return false; }
// True is the cautious answer here: it tells callers there is no mesh to bound, in line with the
// other model defaults, which supply no instance.
bool model_empty(kvModel*) { return true; }
bool no_vertices(const model_node*, void (*)(void*, const kvVector&), void*) { return false; }
void no_particles(projectile*) {}
void no_posture(dynamic*, int) {}
// The view's initialisers apply: exists is false and the names are readable texts, but
// launch_station and set_launch_site are null and need a test.
player_start_view no_player_start() { return {}; }
// Also the default of the launch camera hook, where the integer is a view and not a slot.
void no_slot(int) {}
void no_engines(player_ship*) {}
void no_action() {}
void no_loading(bool) {}
void no_loading_draw(float, const char*) {}
int32_t no_offset() { return 0; }
// A full 100 for any slot, so a craft launched without system records does not start with a
// damaged hull.
int32_t full_hull(int) { return 100; }
int32_t no_fuel(int) { return 0; }
void no_on_foot_start(player_ship*, region*) {}
void no_transit_mode(int, int32_t) {}
void no_planet_record(dynamic*, region_entry*) {}
// Leaves the craft where it is and looks one step along the first column of its axes. A craft at
// (10, 0, 5) whose column is (1, 0, 0) gets point (10, 0, 5) and look_at (11, 0, 5). The region is
// ignored; craft and both outputs must be non-null.
void no_arrival_point(dynamic* craft, region*, vec3d* point, vec3d* look_at) {
    *point = craft->position;
    *look_at = vec3d_add(craft->position, craft->placement.axes.column(0));
}
void no_site(region*) {}
int32_t no_planet_cells() { return 0; }
// Column and row stay unwritten, so they are meaningful only after a true result.
bool no_mzone(const char*, int32_t*, int32_t*) { return false; }
float no_ground(double, double) { return 0.0f; }
bool no_scene(const char*, const char*, double*, double*, void (*)(void*, const char*), void*) { return false; }
// Unlike most defaults this one changes shared state: save_slot_current is overwritten on each
// call. A replacement hook takes over that duty as well as the return value.
int32_t new_world() {
    save_slot_current = g_config.GetPlayerProfile();
    return 0;
}
bool no_default_order(dynamic*) { return false; }
void no_escort(dynamic*, dynamic*) {}
const AssetClass* no_asset_class() { return nullptr; }
// 0 would not do as the neutral value, because only 255 tells the caller that no intruder was
// added.
int no_intruder(int) { return 255; }
void no_mp_intruders(region*, uint8_t, int) {}
void no_state_side(uint8_t, uint8_t) {}
void no_entropy_effect(kvModel*, int, float) {}
// Progress stays at 0.0, so code that waits for an effect to reach 1.0 does not see it finish
// under this default.
float no_progress(kvModel*) { return 0.0f; }
void no_entropy_tree(kvModel*, bool) {}
float height_zero(kvModel*) { return 0.0f; }
}  // namespace

namespace {
void no_update(dynamic*, int32_t, bool) {}
void no_fire(dynamic*) {}
// Answering false would tell the caller that the tow has ended, so the neutral answer here is true
// and existing locks persist.
bool holds(dynamic*, dynamic*) { return true; }
// The link is cleared through refer instead of a plain assignment to held_by. held is dereferenced
// and must not be null.
void release_lock(dynamic* held) { refer(held, held->held_by, nullptr); }
void no_crash(region*) {}
void no_hyperspace(region*, int32_t) {}
void no_power_step(int32_t) {}
region* no_tactical() { return nullptr; }
void no_marks() {}
void no_shots(region*, int32_t) {}
void no_triggers(dynamic*) {}
void no_camera(region*, int32_t) {}
}  // namespace

// The hooks movement shares with combat and the behaviours.
namespace {
// The initialisers give height 0 with found false; a caller that cares must check found, since 0
// can also be a real height.
terrain_height_result no_terrain(const region*, double, double) { return {}; }
// Ignores the bottom point and the object, so no model surface is hit. It calls through
// seam_terrain_height, so an installed terrain hook is used even while this default stands. A top
// of (100, 200, 50) asks for the ground at x 100, y 200. Only the height is passed on: unanswered
// terrain looks the same as ground at that height.
float terrain_under(region* r, const vec3d& top, const vec3d&, dynamic*) {
    // Keeps NaN and infinite coordinates away from the terrain lookup.
    if (!vec3d_finite(top)) return 0.0f;
    return seam_terrain_height(r, top.x, top.y).height;
}
// The object stays in play after this call, so its caller cannot take the object's removal for
// granted.
void default_destroy(dynamic*, dynamic*, int, const char*) {}
void no_home(dynamic*) {}
bool device_not_ready(const dynamic*) { return false; }
bool default_carrier_device_441_ready(const dynamic*) { return false; }
int default_carrier_turret_strength(int) { return 0; }
bool default_pilot_radio_message(int, const char*) { return false; }
void default_fp_gesture(dynamic*, int) {}
void default_fp_reset_motion(dynamic*) {}
// Uses -1 for no script object, whereas script_number treats 0 as unset; the two conventions must
// not be mixed.
int32_t no_script_id(region*, dynamic*) { return -1; }
void no_reached(dynamic*, int32_t, int) {}
void default_radar_colour(dynamic*) {}
void no_shake(float) {}
}  // namespace

// Every hook with its default, once: the definitions, the reset and the list
// of hooks still at their defaults all come from this table.
#define WORLD_SEAMS(X) \
    X(seam_frame_counter, frame_zero) \
    X(seam_region_default_race, race_zero) \
    X(seam_group_find_or_load, no_group) \
    X(seam_group_radius, radius_zero) \
    X(seam_group_file_name, no_name) \
    X(seam_model_access, nullptr) \
    X(seam_dynamic_get_model, no_model) \
    X(seam_model_root, no_root) \
    X(seam_object_create_model, no_create) \
    X(seam_model_delete, no_delete) \
    X(seam_contrails_on, no_effect) \
    X(seam_contrails_off, no_effect) \
    X(seam_gear_delete, no_gear_delete) \
    X(seam_radar_mark_rebuild, no_radar) \
    X(seam_object_label, no_label) \
    X(seam_mp_id_assign, no_mp_id) \
    X(seam_group_from_model, no_model_group) \
    X(seam_mission_load_craft, no_region_action) \
    X(seam_script_place_object, no_place) \
    X(seam_script_place_awaiting_player, no_radar) \
    X(seam_script_follow_player_launch, no_follow) \
    X(seam_script_signal, no_signal) \
    X(seam_script_rearm_detect, no_rearm) \
    X(seam_init_class_cargo, no_effect) \
    X(seam_reset_lost_bays, no_effect) \
    X(seam_restore_full_strength, no_effect) \
    X(seam_halt, no_effect) \
    X(seam_damage_decal, no_effect) \
    X(seam_crew_message_post, no_crew_message) \
    X(seam_player_game_minute, minute_zero) \
    X(seam_player_crew_skill, no_skill) \
    X(seam_dying_step, no_dying_step) \
    X(seam_transit_running, no_transit) \
    X(seam_mp_pick_random_player_craft, no_craft) \
    X(seam_mp_nearest_player_craft, no_craft_near) \
    X(seam_wing_number, script_number) \
    X(seam_forget_object, no_forget) \
    X(seam_radar_mark_moved, no_moved) \
    X(seam_predict_position, no_prediction) \
    X(seam_display_position, no_display_position) \
    X(seam_person_eye_height, no_eye_height) \
    X(seam_radar_anchor, no_anchor) \
    X(seam_model_box, no_box) \
    X(seam_model_by_name, no_model_by_name) \
    X(seam_mp_craft_player_name, no_player_name) \
    X(seam_gear_set_model, no_gear_model) \
    X(seam_model_finish, no_finish) \
    X(seam_model_instances, no_instances) \
    X(seam_model_empty, model_empty) \
    X(seam_node_vertices, no_vertices) \
    X(seam_shot_particles_remove, no_particles) \
    X(seam_vanish, no_effect) \
    X(seam_set_posture, no_posture) \
    X(seam_fp_attach_gear, no_effect) \
    X(seam_fp_attach_gear_mask, no_gear_mask) \
    X(seam_select_best_weapon, no_effect) \
    X(seam_cloak_now, no_effect) \
    X(seam_caste_default_order, no_default_order) \
    X(seam_set_escort, no_escort) \
    X(seam_current_asset_class, no_asset_class) \
    X(seam_player_add_intruder, no_intruder) \
    X(seam_mp_send_intruders, no_mp_intruders) \
    X(seam_player_start, no_player_start) \
    X(seam_player_craft_slot, no_slot) \
    X(seam_craft_engines_start, no_engines) \
    X(seam_crew_messages_clear, no_action) \
    X(seam_visitors_free, no_action) \
    X(seam_waypoints_clear, no_action) \
    X(seam_waypoint_labels_build, no_action) \
    X(seam_session_tables_reset, no_action) \
    X(seam_session_views_reset, no_action) \
    X(seam_restart_session_flags, no_action) \
    X(seam_camera_reset, no_action) \
    X(seam_view_slot_set, no_slot) \
    X(seam_gfx_set_loading, no_loading) \
    X(seam_loading_screen_draw, no_loading_draw) \
    X(seam_mission_load_world, no_action) \
    X(seam_script_time_offset, no_offset) \
    X(seam_script_fire_init, no_effect) \
    X(seam_script_fire_start, no_effect) \
    X(seam_script_fire_arrive, no_effect) \
    X(seam_script_next_nav_order, no_effect) \
    X(seam_world_load, new_world) \
    X(seam_restart_devices_finish, no_action) \
    X(seam_object_label_plain, no_label) \
    X(seam_detach_contact, no_effect) \
    X(seam_set_planet_record, no_planet_record) \
    X(seam_transit_arrival_point, no_arrival_point) \
    X(seam_mp_send_docked, no_effect) \
    X(seam_recentre_on_foot_mouse, no_action) \
    X(seam_terrain_load_site, no_site) \
    X(seam_terrain_planet_cells, no_planet_cells) \
    X(seam_terrain_mzone, no_mzone) \
    X(seam_terrain_ground_at, no_ground) \
    X(seam_terrain_scene, no_scene) \
    X(seam_craft_hull_integrity, full_hull) \
    X(seam_bay_fuel, no_fuel) \
    X(seam_player_on_foot_start, no_on_foot_start) \
    X(seam_launch_motion_reset, no_action) \
    X(seam_transit_mode_set, no_transit_mode) \
    X(seam_settle_on_ground, no_engines) \
    X(seam_launch_camera, no_slot) \
    X(seam_deactivate_forget, no_effect) \
    X(seam_lose_contact_forget, no_effect) \
    X(seam_player_state_side, no_state_side) \
    X(seam_model_entropy_effect, no_entropy_effect) \
    X(seam_model_entropy_progress, no_progress) \
    X(seam_model_entropy_tree, no_entropy_tree) \
    X(seam_model_world_height, height_zero) \
    X(seam_drop_as_target, no_effect) \
    X(seam_object_update, no_update) \
    X(seam_fire_requested, no_fire) \
    X(seam_holds_in_tow, holds) \
    X(seam_release_tractor_lock, release_lock) \
    X(seam_crash_update, no_crash) \
    X(seam_hyperspace_update, no_hyperspace) \
    X(seam_player_craft_power, no_power_step) \
    X(seam_tactical_region, no_tactical) \
    X(seam_mp_player_region_marks, no_marks) \
    X(seam_shots_step, no_shots) \
    X(seam_player_triggers, no_triggers) \
    X(seam_strike_camera_step, no_camera) \
    X(seam_terrain_height, no_terrain) \
    X(seam_surface_height_at, terrain_under) \
    X(seam_destroy, default_destroy) \
    X(seam_send_home, no_home) \
    X(seam_carrier_device_437_ready, device_not_ready) \
    X(seam_carrier_device_441_ready, default_carrier_device_441_ready) \
    X(seam_carrier_turret_strength, default_carrier_turret_strength) \
    X(seam_pilot_radio_message, default_pilot_radio_message) \
    X(seam_fp_gesture, default_fp_gesture) \
    X(seam_fp_reset_motion, default_fp_reset_motion) \
    X(seam_script_object_id, no_script_id) \
    X(seam_script_fire_reached, no_reached) \
    X(seam_radar_colour, default_radar_colour) \
    X(seam_impact_shake, no_shake)

// A new hook needs an extern in the header and a row in the table, with a default whose signature
// matches the pointer exactly. seam_model_access is the exception among the rows: it points to a
// struct of functions, so its default is nullptr and callers must test it before use. The reset
// also drops hooks that subsystems have installed, so they must be installed again afterwards.
SEAM_TABLE(WORLD_SEAMS, seams_reset, world_seams_missing)
