#include "motion/seams.h"

#include "shell/seam_table.h"

namespace {
// With this answer every point counts as outside the loaded terrain.
bool not_loaded(const region*, const vec3d&) { return false; }
void no_script_flag(dynamic*, uint32_t) {}
void no_engine(dynamic*) {}
// Null means no structure below the point, so place_on_surface samples the height between 1 and -1
// and passes no object to the height query.
dynamic* no_pick(region*, const vec3d&, float) { return nullptr; }
void no_refresh() {}
// place_at_mzone still asks for the ground height after this call and changes the object's height
// only if one is found.
void no_prepare(region*, const vec3d*) {}
// False ends place_at_mzone before the object is moved. The three outputs are not written, so a
// caller must set them beforehand or test the result.
bool no_planet_mzone(const char*, const char*, int32_t*, int32_t*, double*) { return false; }
// place_at_mzone sets the search tactic itself after this call, so a flier placed in the air gets
// that tactic even when no order is given.
void no_sad(dynamic*, int, int16_t) {}
// Shared by hyperspace motion, sinking and surface physics, which all take the object and a step
// in milliseconds.
void no_step(dynamic*, int32_t) {}
// The best hit parameter is left alone, so a nearer hit found earlier in the same search still
// stands.
bool no_mesh_hit(kvModel*, float&, const kvVector&, const kvVector&, bool, float) { return false; }
dynamic* no_spawn(region*, int16_t, const vec3d&, const vec3d&) { return nullptr; }
// Zero is the posture code for standing, and in the next function the gait code for idle.
int standing(const dynamic*) { return 0; }
int idle(const dynamic*) { return 0; }
region_entry* no_planet(dynamic*) { return nullptr; }
void no_entry(const vec3d&) {}
// Minus one stands for no officer on station, which keeps that case apart from a skill of zero.
int no_officer() { return -1; }
kvFastEffects* no_trail(kvModel*) { return nullptr; }
// Nothing is created or stored, so the default trail query goes on answering null after an attach.
void no_attach(kvModel*, int, bool) {}
void no_detach(kvModel*) {}
void no_show(kvFastEffects*, bool) {}
}  // namespace

// What the per-frame update calls and that is not built yet.
namespace {
void default_tick_impact_marks(dynamic*) {}
// The flight steps take seconds as a float, while the other step hooks here take whole
// milliseconds.
void default_grenade_fly(dynamic*, float) {}
void default_weapon_fly(dynamic*, float) {}
void default_ots_descent(dynamic*, int32_t) {}
void default_init_class_ordnance(dynamic*) {}
void default_start_sos_timer(dynamic*) {}
void default_update_integrity(dynamic*) {}
// The damage is dropped and the object stays as it was. An installed version must accept a null
// attacker, in which case the text names the cause.
void default_take_hit(dynamic*, int, dynamic*, const char*, bool, bool) {}
void default_lay_mines(dynamic*) {}
void default_fire_turrets(dynamic*) {}
void default_fire_launchers(dynamic*) {}
void default_aim_turret_mount(dynamic*, int, int, dynamic*) {}
void default_person_physics(dynamic*, int32_t) {}
// The second object is the hop and may be null.
void default_enter_hyperspace(dynamic*, dynamic*, int32_t) {}
void default_ride_with_holder(dynamic*) {}
void default_tow_step(dynamic*, int32_t) {}
void default_craft_ai(dynamic*) {}
void default_fp_ai(dynamic*) {}
void default_assign_turret_targets(dynamic*) {}
void default_dyn_tac_craft(dynamic*, int32_t) {}
void default_dyn_tac_person(dynamic*, int32_t) {}
void default_fp_item_sequence(dynamic*, int32_t) {}
void default_fp_item_prompt_clear() {}
// False reports that no treatment was applied, so a caller must not count one as used.
bool default_fp_treat_once(dynamic*) { return false; }
bool default_fp_wants_care(dynamic*) { return false; }
void default_fp_heal_full(dynamic*) {}
void default_fp_restore_stance(dynamic*) {}
bool default_fp_weapon_node_ready(dynamic*) { return false; }
void default_fp_seat_weapon(dynamic*) {}
void default_advance_gear_animation(dynamic*) {}
// Minus one means no item; zero would not say that.
int32_t default_gear_current_item(dynamic*) { return -1; }
bool default_script_reports_arrived(dynamic*) { return false; }
void default_script_start_trigger(dynamic*) {}
void default_script_arrival_trigger(dynamic*) {}
int32_t default_carrier_post_jump_value() { return 0; }
// Zero here is an efficiency, not a code for a missing value as minus one is for the officer's
// skill.
int default_player_weapons_efficiency(dynamic*) { return 0; }
uint8_t default_crew_on_station(dynamic*) { return 0; }
bool default_gas_giant(dynamic*) { return false; }
void default_dissolve_effect(dynamic*, bool) {}
void default_hit_player_craft(dynamic*, int) {}
void default_pte_mark_object_refs(dynamic*) {}
bool default_cheat() { return false; }
// False leaves both corners unwritten, so they must not be read unless the call succeeds.
bool no_bounds(kvModel*, kvVector*, kvVector*) { return false; }
void no_shield_effect(dynamic*, const vec3d&, const vec3d&) {}
void no_jink(dynamic*) {}
void no_bounce(dynamic*) {}
void no_bump_reaction(dynamic*, bool) {}
bool no_waypoints(dynamic*) { return false; }
void no_arrival(dynamic*, dynamic*) {}
// False tells the caller that the craft was not transferred and is still where it was.
bool no_planet_entry(dynamic*, dynamic*, int32_t, bool) { return false; }
// The tactic code is ignored, so a craft given one of these tactics gets no movement from this
// call.
void no_more_tactics(dynamic*, int, int32_t) {}
void no_walk_step(dynamic*) {}
}  // namespace

// Every hook and its default: the definitions, the reset and the listing come
// from this one table.
#define MOTION_SEAMS(X) \
    X(seam_terrain_in_loaded_area, not_loaded) \
    X(seam_script_flag_clear, no_script_flag) \
    X(seam_engine_start, no_engine) \
    X(seam_surface_pick_object, no_pick) \
    X(seam_terrain_refresh, no_refresh) \
    X(seam_terrain_prepare, no_prepare) \
    X(seam_terrain_planet_mzone, no_planet_mzone) \
    X(seam_order_sad, no_sad) \
    X(seam_hyperspace_motion, no_step) \
    X(seam_sink, no_step) \
    X(seam_surface_physics, no_step) \
    X(seam_crash_segment_mesh, no_mesh_hit) \
    X(seam_region_spawn_dynamic, no_spawn) \
    X(seam_person_posture, standing) \
    X(seam_person_gait, idle) \
    X(seam_planet_record, no_planet) \
    X(seam_start_atmosphere_entry, no_entry) \
    X(seam_tactical_officer_skill, no_officer) \
    X(seam_model_trail, no_trail) \
    X(seam_trail_attach, no_attach) \
    X(seam_trail_detach, no_detach) \
    X(seam_trail_show, no_show) \
    X(seam_tick_impact_marks, default_tick_impact_marks) \
    X(seam_grenade_fly, default_grenade_fly) \
    X(seam_weapon_fly, default_weapon_fly) \
    X(seam_ots_descent, default_ots_descent) \
    X(seam_init_class_ordnance, default_init_class_ordnance) \
    X(seam_start_sos_timer, default_start_sos_timer) \
    X(seam_update_integrity, default_update_integrity) \
    X(seam_take_hit, default_take_hit) \
    X(seam_lay_mines, default_lay_mines) \
    X(seam_fire_turrets, default_fire_turrets) \
    X(seam_fire_launchers, default_fire_launchers) \
    X(seam_aim_turret_mount, default_aim_turret_mount) \
    X(seam_person_physics, default_person_physics) \
    X(seam_enter_hyperspace, default_enter_hyperspace) \
    X(seam_ride_with_holder, default_ride_with_holder) \
    X(seam_tow_step, default_tow_step) \
    X(seam_craft_ai, default_craft_ai) \
    X(seam_fp_ai, default_fp_ai) \
    X(seam_assign_turret_targets, default_assign_turret_targets) \
    X(seam_dyn_tac_craft, default_dyn_tac_craft) \
    X(seam_dyn_tac_person, default_dyn_tac_person) \
    X(seam_fp_item_sequence, default_fp_item_sequence) \
    X(seam_fp_item_prompt_clear, default_fp_item_prompt_clear) \
    X(seam_fp_treat_once, default_fp_treat_once) \
    X(seam_fp_wants_care, default_fp_wants_care) \
    X(seam_fp_heal_full, default_fp_heal_full) \
    X(seam_fp_restore_stance, default_fp_restore_stance) \
    X(seam_fp_weapon_node_ready, default_fp_weapon_node_ready) \
    X(seam_fp_seat_weapon, default_fp_seat_weapon) \
    X(seam_advance_gear_animation, default_advance_gear_animation) \
    X(seam_gear_current_item, default_gear_current_item) \
    X(seam_script_reports_arrived, default_script_reports_arrived) \
    X(seam_script_start_trigger, default_script_start_trigger) \
    X(seam_script_arrival_trigger, default_script_arrival_trigger) \
    X(seam_carrier_post_jump_value, default_carrier_post_jump_value) \
    X(seam_player_weapons_efficiency, default_player_weapons_efficiency) \
    X(seam_crew_on_station, default_crew_on_station) \
    X(seam_gas_giant, default_gas_giant) \
    X(seam_dissolve_effect, default_dissolve_effect) \
    X(seam_hit_player_craft, default_hit_player_craft) \
    X(seam_pte_mark_object_refs, default_pte_mark_object_refs) \
    X(seam_cheat, default_cheat) \
    X(seam_model_bounds, no_bounds) \
    X(seam_shield_hit_effect, no_shield_effect) \
    X(seam_jink, no_jink) \
    X(seam_grenade_bounce, no_bounce) \
    X(seam_fp_bump_reaction, no_bump_reaction) \
    X(seam_has_waypoints, no_waypoints) \
    X(seam_tac_arrive, no_arrival) \
    X(seam_tac_enter_planet, no_planet_entry) \
    X(seam_ai_walk_step, no_walk_step) \
    X(seam_craft_tactics_more, no_more_tactics)

// A new hook needs its extern declaration in the header, a default with exactly the same parameter
// and return types, and a row in the table. Hooks that come from world/seams.h, such as seam_halt,
// have no row here, so this reset does not cover them.
SEAM_TABLE(MOTION_SEAMS, motion_seams_reset, motion_seams_missing)
