#include "motion/seams.h"

namespace {
terrain_height_result no_terrain(double, double) { return {}; }
bool not_loaded(const vec3d&) { return false; }
void no_script_flag(dynamic*, uint32_t) {}
void no_engine(dynamic*) {}
void no_step(dynamic*, int32_t) {}
bool no_mesh_hit(kvModel*, float&, const kvVector&, const kvVector&, bool, float) { return false; }
dynamic* no_spawn(region*, int16_t, const vec3d&, const vec3d&) { return nullptr; }
int standing(const dynamic*) { return 0; }
int idle(const dynamic*) { return 0; }
void no_posture(dynamic*, int) {}
region_entry* no_planet(dynamic*) { return nullptr; }
void no_entry(const vec3d&) {}
bool device_not_ready(const dynamic*) { return false; }
int no_officer() { return -1; }
kvFastEffects* no_trail(kvModel*) { return nullptr; }
void no_attach(kvModel*, int, bool) {}
void no_detach(kvModel*) {}
void no_show(kvFastEffects*, bool) {}
}  // namespace

terrain_height_result (*seam_terrain_height)(double x, double y) = no_terrain;
bool (*seam_terrain_in_loaded_area)(const vec3d&) = not_loaded;
void (*seam_script_flag_clear)(dynamic* d, uint32_t flag) = no_script_flag;
void (*seam_engine_start)(dynamic* d) = no_engine;
void (*seam_hyperspace_motion)(dynamic*, int32_t) = no_step;
void (*seam_sink)(dynamic*, int32_t) = no_step;
void (*seam_surface_physics)(dynamic*, int32_t) = no_step;
bool (*seam_crash_segment_mesh)(kvModel*, float&, const kvVector&, const kvVector&, bool, float) = no_mesh_hit;
dynamic* (*seam_region_spawn_dynamic)(region*, int16_t, const vec3d&, const vec3d&) = no_spawn;
int (*seam_person_posture)(const dynamic*) = standing;
int (*seam_person_gait)(const dynamic*) = idle;
void (*seam_set_posture)(dynamic*, int) = no_posture;
region_entry* (*seam_planet_record)(dynamic*) = no_planet;
void (*seam_start_atmosphere_entry)(const vec3d&) = no_entry;
bool (*seam_carrier_device_437_ready)(const dynamic*) = device_not_ready;
int (*seam_tactical_officer_skill)() = no_officer;
kvFastEffects* (*seam_model_trail)(kvModel*) = no_trail;
void (*seam_trail_attach)(kvModel*, int, bool) = no_attach;
void (*seam_trail_detach)(kvModel*) = no_detach;
void (*seam_trail_show)(kvFastEffects*, bool) = no_show;

// What the per-frame update calls and that is not built yet.
namespace {
void default_destroy(dynamic*, dynamic*, int, const char*) {}
void default_vanish(dynamic*) {}
void default_tick_impact_marks(dynamic*) {}
void default_grenade_fly(dynamic*, float) {}
void default_weapon_fly(dynamic*, float) {}
void default_ots_descent(dynamic*, int32_t) {}
void default_init_class_ordnance(dynamic*) {}
void default_start_sos_timer(dynamic*) {}
void default_update_integrity(dynamic*) {}
void default_radar_colour(dynamic*) {}
void default_take_hit(dynamic*, int, const char*) {}
void default_lay_mines(dynamic*) {}
void default_fire_turrets(dynamic*) {}
void default_fire_launchers(dynamic*) {}
void default_aim_turret_mount(dynamic*, int, int, dynamic*) {}
void default_pilot_radio_message(int, const char*) {}
void default_person_physics(dynamic*, int32_t) {}
void default_enter_hyperspace(dynamic*, int32_t) {}
void default_ride_with_holder(dynamic*) {}
void default_tow_step(dynamic*, int32_t) {}
void default_craft_ai(dynamic*) {}
void default_fp_ai(dynamic*) {}
void default_assign_turret_targets(dynamic*) {}
void default_dyn_tac_craft(dynamic*, int32_t) {}
void default_dyn_tac_person(dynamic*, int32_t) {}
void default_fp_item_sequence(dynamic*, int32_t) {}
void default_fp_item_prompt_clear() {}
void default_fp_gesture(dynamic*, int) {}
bool default_fp_treat_once(dynamic*) { return false; }
bool default_fp_wants_care(dynamic*) { return false; }
void default_fp_heal_full(dynamic*) {}
void default_fp_restore_stance(dynamic*) {}
bool default_fp_weapon_node_ready(dynamic*) { return false; }
void default_fp_seat_weapon(dynamic*) {}
void default_fp_reset_motion(dynamic*) {}
void default_advance_gear_animation(dynamic*) {}
int32_t default_gear_current_item(dynamic*) { return -1; }
bool default_script_reports_arrived(dynamic*) { return false; }
void default_script_start_trigger(dynamic*) {}
void default_script_arrival_trigger(dynamic*) {}
void default_script_next_nav_order(dynamic*) {}
bool default_carrier_device_441_ready(const dynamic*) { return false; }
int32_t default_carrier_post_jump_value() { return 0; }
int default_player_weapons_efficiency(dynamic*) { return 0; }
int default_carrier_turret_strength(int) { return 0; }
uint8_t default_crew_on_station(dynamic*) { return 0; }
bool default_gas_giant(dynamic*) { return false; }
void default_dissolve_effect(dynamic*, bool) {}
void default_voice_queue(const char*, int32_t) {}
void default_hit_player_craft(dynamic*, int) {}
void default_pte_mark_object_refs(dynamic*) {}
bool default_cheat() { return false; }
}  // namespace

void (*seam_destroy)(dynamic*, dynamic*, int, const char*) = default_destroy;
void (*seam_vanish)(dynamic*) = default_vanish;
void (*seam_tick_impact_marks)(dynamic*) = default_tick_impact_marks;
void (*seam_grenade_fly)(dynamic*, float) = default_grenade_fly;
void (*seam_weapon_fly)(dynamic*, float) = default_weapon_fly;
void (*seam_ots_descent)(dynamic*, int32_t) = default_ots_descent;
void (*seam_init_class_ordnance)(dynamic*) = default_init_class_ordnance;
void (*seam_start_sos_timer)(dynamic*) = default_start_sos_timer;
void (*seam_update_integrity)(dynamic*) = default_update_integrity;
void (*seam_radar_colour)(dynamic*) = default_radar_colour;
void (*seam_take_hit)(dynamic*, int, const char*) = default_take_hit;
void (*seam_lay_mines)(dynamic*) = default_lay_mines;
void (*seam_fire_turrets)(dynamic*) = default_fire_turrets;
void (*seam_fire_launchers)(dynamic*) = default_fire_launchers;
void (*seam_aim_turret_mount)(dynamic*, int, int, dynamic*) = default_aim_turret_mount;
void (*seam_pilot_radio_message)(int, const char*) = default_pilot_radio_message;
void (*seam_person_physics)(dynamic*, int32_t) = default_person_physics;
void (*seam_enter_hyperspace)(dynamic*, int32_t) = default_enter_hyperspace;
void (*seam_ride_with_holder)(dynamic*) = default_ride_with_holder;
void (*seam_tow_step)(dynamic*, int32_t) = default_tow_step;
void (*seam_craft_ai)(dynamic*) = default_craft_ai;
void (*seam_fp_ai)(dynamic*) = default_fp_ai;
void (*seam_assign_turret_targets)(dynamic*) = default_assign_turret_targets;
void (*seam_dyn_tac_craft)(dynamic*, int32_t) = default_dyn_tac_craft;
void (*seam_dyn_tac_person)(dynamic*, int32_t) = default_dyn_tac_person;
void (*seam_fp_item_sequence)(dynamic*, int32_t) = default_fp_item_sequence;
void (*seam_fp_item_prompt_clear)() = default_fp_item_prompt_clear;
void (*seam_fp_gesture)(dynamic*, int) = default_fp_gesture;
bool (*seam_fp_treat_once)(dynamic*) = default_fp_treat_once;
bool (*seam_fp_wants_care)(dynamic*) = default_fp_wants_care;
void (*seam_fp_heal_full)(dynamic*) = default_fp_heal_full;
void (*seam_fp_restore_stance)(dynamic*) = default_fp_restore_stance;
bool (*seam_fp_weapon_node_ready)(dynamic*) = default_fp_weapon_node_ready;
void (*seam_fp_seat_weapon)(dynamic*) = default_fp_seat_weapon;
void (*seam_fp_reset_motion)(dynamic*) = default_fp_reset_motion;
void (*seam_advance_gear_animation)(dynamic*) = default_advance_gear_animation;
int32_t (*seam_gear_current_item)(dynamic*) = default_gear_current_item;
bool (*seam_script_reports_arrived)(dynamic*) = default_script_reports_arrived;
void (*seam_script_start_trigger)(dynamic*) = default_script_start_trigger;
void (*seam_script_arrival_trigger)(dynamic*) = default_script_arrival_trigger;
void (*seam_script_next_nav_order)(dynamic*) = default_script_next_nav_order;
bool (*seam_carrier_device_441_ready)(const dynamic*) = default_carrier_device_441_ready;
int32_t (*seam_carrier_post_jump_value)() = default_carrier_post_jump_value;
int (*seam_player_weapons_efficiency)(dynamic*) = default_player_weapons_efficiency;
int (*seam_carrier_turret_strength)(int) = default_carrier_turret_strength;
uint8_t (*seam_crew_on_station)(dynamic*) = default_crew_on_station;
bool (*seam_gas_giant)(dynamic*) = default_gas_giant;
void (*seam_dissolve_effect)(dynamic*, bool) = default_dissolve_effect;
void (*seam_voice_queue)(const char*, int32_t) = default_voice_queue;
void (*seam_hit_player_craft)(dynamic*, int) = default_hit_player_craft;
void (*seam_pte_mark_object_refs)(dynamic*) = default_pte_mark_object_refs;
bool (*seam_cheat)() = default_cheat;

void motion_seams_reset() {

    seam_terrain_height = no_terrain;
    seam_terrain_in_loaded_area = not_loaded;
    seam_script_flag_clear = no_script_flag;
    seam_engine_start = no_engine;
    seam_hyperspace_motion = no_step;
    seam_sink = no_step;
    seam_surface_physics = no_step;
    seam_crash_segment_mesh = no_mesh_hit;
    seam_region_spawn_dynamic = no_spawn;
    seam_person_posture = standing;
    seam_person_gait = idle;
    seam_set_posture = no_posture;
    seam_planet_record = no_planet;
    seam_start_atmosphere_entry = no_entry;
    seam_carrier_device_437_ready = device_not_ready;
    seam_tactical_officer_skill = no_officer;
    seam_model_trail = no_trail;
    seam_trail_attach = no_attach;
    seam_trail_detach = no_detach;
    seam_trail_show = no_show;
    seam_destroy = default_destroy;
    seam_vanish = default_vanish;
    seam_tick_impact_marks = default_tick_impact_marks;
    seam_grenade_fly = default_grenade_fly;
    seam_weapon_fly = default_weapon_fly;
    seam_ots_descent = default_ots_descent;
    seam_init_class_ordnance = default_init_class_ordnance;
    seam_start_sos_timer = default_start_sos_timer;
    seam_update_integrity = default_update_integrity;
    seam_radar_colour = default_radar_colour;
    seam_take_hit = default_take_hit;
    seam_lay_mines = default_lay_mines;
    seam_fire_turrets = default_fire_turrets;
    seam_fire_launchers = default_fire_launchers;
    seam_aim_turret_mount = default_aim_turret_mount;
    seam_pilot_radio_message = default_pilot_radio_message;
    seam_person_physics = default_person_physics;
    seam_enter_hyperspace = default_enter_hyperspace;
    seam_ride_with_holder = default_ride_with_holder;
    seam_tow_step = default_tow_step;
    seam_craft_ai = default_craft_ai;
    seam_fp_ai = default_fp_ai;
    seam_assign_turret_targets = default_assign_turret_targets;
    seam_dyn_tac_craft = default_dyn_tac_craft;
    seam_dyn_tac_person = default_dyn_tac_person;
    seam_fp_item_sequence = default_fp_item_sequence;
    seam_fp_item_prompt_clear = default_fp_item_prompt_clear;
    seam_fp_gesture = default_fp_gesture;
    seam_fp_treat_once = default_fp_treat_once;
    seam_fp_wants_care = default_fp_wants_care;
    seam_fp_heal_full = default_fp_heal_full;
    seam_fp_restore_stance = default_fp_restore_stance;
    seam_fp_weapon_node_ready = default_fp_weapon_node_ready;
    seam_fp_seat_weapon = default_fp_seat_weapon;
    seam_fp_reset_motion = default_fp_reset_motion;
    seam_advance_gear_animation = default_advance_gear_animation;
    seam_gear_current_item = default_gear_current_item;
    seam_script_reports_arrived = default_script_reports_arrived;
    seam_script_start_trigger = default_script_start_trigger;
    seam_script_arrival_trigger = default_script_arrival_trigger;
    seam_script_next_nav_order = default_script_next_nav_order;
    seam_carrier_device_441_ready = default_carrier_device_441_ready;
    seam_carrier_post_jump_value = default_carrier_post_jump_value;
    seam_player_weapons_efficiency = default_player_weapons_efficiency;
    seam_carrier_turret_strength = default_carrier_turret_strength;
    seam_crew_on_station = default_crew_on_station;
    seam_gas_giant = default_gas_giant;
    seam_dissolve_effect = default_dissolve_effect;
    seam_voice_queue = default_voice_queue;
    seam_hit_player_craft = default_hit_player_craft;
    seam_pte_mark_object_refs = default_pte_mark_object_refs;
    seam_cheat = default_cheat;
}
