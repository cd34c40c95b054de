#include "world/seams.h"

#include "world/dynamic.h"

namespace {
int32_t frame_zero() { return 0; }
uint8_t race_zero(const region*) { return 0; }
object_group* no_group(const char*) { return nullptr; }
float radius_zero(const object_group*) { return 0.0f; }
const char* no_name(const object_group*) { return ""; }
kvModel* no_model(dynamic*) { return nullptr; }
model_node* no_root(kvModel*) { return nullptr; }
void no_create(object_head*) {}
void no_delete(kvModel*) {}
void no_effect(dynamic*) {}
void no_gear_delete(kvItemMgr*, kvModel*) {}
void no_radar() {}
const char* no_label(const dynamic*) { return nullptr; }
int16_t no_mp_id(dynamic*) { return 0; }
object_group* no_model_group(const char*) { return nullptr; }
void no_region_action(region*) {}
void no_place(region*, dynamic*) {}
void no_signal(int) {}
void no_rearm(dynamic*, int32_t) {}
void no_ag(void*, region*) {}
void no_crew_message(int, const char*, const char*, int, int, int) {}
int32_t minute_zero() { return 0; }
dynamic* no_craft() { return nullptr; }
int16_t script_number(const dynamic* d) { return d->script_id != 0 ? d->script_id : d->default_script_id; }
void no_forget(dynamic*, bool) {}
int no_skill(const dynamic*) { return 0; }
bool no_transit(const dynamic*) { return false; }
void no_moved(int32_t) {}
bool no_prediction(const object_head*, int32_t, vec3d*) { return false; }
bool no_display_position(const dynamic*, vec3d*) { return false; }
float no_eye_height(const dynamic*) { return 0.0f; }
radar_anchor_view no_anchor(int32_t) { return {}; }
bool no_box(kvModel*, kvVector*, kvVector*) { return false; }
kvModel* no_model_by_name(const char*, const char*) { return nullptr; }
const char* no_player_name(const dynamic*) { return nullptr; }
void no_gear_model(kvItemMgr*, kvModel*) {}
void no_finish(kvModel*) {}
bool no_instances(const char*, void (*)(void*, const model_instance_place&), void*) { return false; }
bool model_empty(kvModel*) { return true; }
bool no_vertices(const model_node*, void (*)(void*, const kvVector&), void*) { return false; }
void no_particles(projectile*) {}
void no_set_disabled(dynamic*, bool) {}
void no_state_side(uint8_t, uint8_t) {}
void no_entropy_effect(kvModel*, int, float) {}
float no_progress(kvModel*) { return 0.0f; }
void no_entropy_tree(kvModel*, bool) {}
float height_zero(kvModel*) { return 0.0f; }
}  // namespace

int32_t (*seam_frame_counter)() = frame_zero;
uint8_t (*seam_region_default_race)(const region*) = race_zero;
object_group* (*seam_group_find_or_load)(const char*) = no_group;
float (*seam_group_radius)(const object_group*) = radius_zero;
const char* (*seam_group_file_name)(const object_group*) = no_name;
const model_access* seam_model_access = nullptr;
kvModel* (*seam_dynamic_get_model)(dynamic*) = no_model;
model_node* (*seam_model_root)(kvModel*) = no_root;
void (*seam_object_create_model)(object_head*) = no_create;
void (*seam_model_delete)(kvModel*) = no_delete;
void (*seam_contrails_on)(dynamic*) = no_effect;
void (*seam_contrails_off)(dynamic*) = no_effect;
void (*seam_gear_delete)(kvItemMgr*, kvModel*) = no_gear_delete;
void (*seam_radar_mark_rebuild)() = no_radar;
const char* (*seam_object_label)(const dynamic*) = no_label;
int16_t (*seam_mp_id_assign)(dynamic*) = no_mp_id;
object_group* (*seam_group_from_model)(const char*) = no_model_group;
void (*seam_mission_load_craft)(region*) = no_region_action;
void (*seam_script_place_object)(region*, dynamic*) = no_place;
void (*seam_script_signal)(int) = no_signal;
void (*seam_script_rearm_detect)(dynamic*, int32_t) = no_rearm;
void (*seam_ag_generate_wing)(void*, region*) = no_ag;
void (*seam_init_class_cargo)(dynamic*) = no_effect;
void (*seam_reset_lost_bays)(dynamic*) = no_effect;
void (*seam_restore_full_strength)(dynamic*) = no_effect;
void (*seam_halt)(dynamic*) = no_effect;
void (*seam_damage_decal)(dynamic*) = no_effect;
void (*seam_crew_message_post)(int, const char*, const char*, int, int, int) = no_crew_message;
int32_t (*seam_player_game_minute)() = minute_zero;
int (*seam_player_crew_skill)(const dynamic*) = no_skill;
void (*seam_dying_step)(dynamic*) = no_effect;
bool (*seam_transit_running)(const dynamic*) = no_transit;
dynamic* (*seam_mp_pick_random_player_craft)() = no_craft;
int16_t (*seam_wing_number)(const dynamic*) = script_number;
void (*seam_forget_object)(dynamic*, bool) = no_forget;

void (*seam_radar_mark_moved)(int32_t) = no_moved;
bool (*seam_predict_position)(const object_head*, int32_t, vec3d*) = no_prediction;
bool (*seam_display_position)(const dynamic*, vec3d*) = no_display_position;
float (*seam_person_eye_height)(const dynamic*) = no_eye_height;
radar_anchor_view (*seam_radar_anchor)(int32_t) = no_anchor;
bool (*seam_model_box)(kvModel*, kvVector*, kvVector*) = no_box;
kvModel* (*seam_model_by_name)(const char*, const char*) = no_model_by_name;
const char* (*seam_mp_craft_player_name)(const dynamic*) = no_player_name;
void (*seam_gear_set_model)(kvItemMgr*, kvModel*) = no_gear_model;
void (*seam_model_finish)(kvModel*) = no_finish;
bool (*seam_model_instances)(const char*, void (*)(void*, const model_instance_place&), void*) = no_instances;
bool (*seam_model_empty)(kvModel*) = model_empty;
bool (*seam_node_vertices)(const model_node*, void (*)(void*, const kvVector&), void*) = no_vertices;
void (*seam_shot_particles_remove)(projectile*) = no_particles;
void (*seam_set_disabled)(dynamic*, bool) = no_set_disabled;
void (*seam_player_state_side)(uint8_t, uint8_t) = no_state_side;
void (*seam_model_entropy_effect)(kvModel*, int, float) = no_entropy_effect;
float (*seam_model_entropy_progress)(kvModel*) = no_progress;
void (*seam_model_entropy_tree)(kvModel*, bool) = no_entropy_tree;
float (*seam_model_world_height)(kvModel*) = height_zero;
void (*seam_drop_as_target)(dynamic*) = no_effect;

namespace {
void no_update(dynamic*, int32_t, bool) {}
void no_fire(dynamic*) {}
bool holds(dynamic*, dynamic*) { return true; }
void release_lock(dynamic* held) { held->held_by = nullptr; }
void no_crash(region*) {}
void no_hyperspace(region*, int32_t) {}
region* no_tactical() { return nullptr; }
void no_marks() {}
}  // namespace

void (*seam_object_update)(dynamic*, int32_t, bool) = no_update;
void (*seam_fire_requested)(dynamic*) = no_fire;
bool (*seam_holds_in_tow)(dynamic*, dynamic*) = holds;
void (*seam_release_tractor_lock)(dynamic*) = release_lock;
void (*seam_crash_update)(region*) = no_crash;
void (*seam_hyperspace_update)(region*, int32_t) = no_hyperspace;
region* (*seam_tactical_region)() = no_tactical;
void (*seam_mp_player_region_marks)() = no_marks;

void seams_reset() {
    seam_object_update = no_update;
    seam_fire_requested = no_fire;
    seam_holds_in_tow = holds;
    seam_release_tractor_lock = release_lock;
    seam_crash_update = no_crash;
    seam_hyperspace_update = no_hyperspace;
    seam_tactical_region = no_tactical;
    seam_mp_player_region_marks = no_marks;
    seam_frame_counter = frame_zero;
    seam_region_default_race = race_zero;
    seam_group_find_or_load = no_group;
    seam_group_radius = radius_zero;
    seam_group_file_name = no_name;
    seam_model_access = nullptr;
    seam_dynamic_get_model = no_model;
    seam_model_root = no_root;
    seam_object_create_model = no_create;
    seam_model_delete = no_delete;
    seam_contrails_on = no_effect;
    seam_contrails_off = no_effect;
    seam_gear_delete = no_gear_delete;
    seam_radar_mark_rebuild = no_radar;
    seam_object_label = no_label;
    seam_mp_id_assign = no_mp_id;
    seam_group_from_model = no_model_group;
    seam_mission_load_craft = no_region_action;
    seam_script_place_object = no_place;
    seam_script_signal = no_signal;
    seam_script_rearm_detect = no_rearm;
    seam_ag_generate_wing = no_ag;
    seam_init_class_cargo = no_effect;
    seam_reset_lost_bays = no_effect;
    seam_restore_full_strength = no_effect;
    seam_halt = no_effect;
    seam_damage_decal = no_effect;
    seam_crew_message_post = no_crew_message;
    seam_player_game_minute = minute_zero;
    seam_player_crew_skill = no_skill;
    seam_dying_step = no_effect;
    seam_transit_running = no_transit;
    seam_mp_pick_random_player_craft = no_craft;
    seam_wing_number = script_number;
    seam_forget_object = no_forget;
    seam_radar_mark_moved = no_moved;
    seam_predict_position = no_prediction;
    seam_display_position = no_display_position;
    seam_person_eye_height = no_eye_height;
    seam_radar_anchor = no_anchor;
    seam_model_box = no_box;
    seam_model_by_name = no_model_by_name;
    seam_mp_craft_player_name = no_player_name;
    seam_gear_set_model = no_gear_model;
    seam_model_finish = no_finish;
    seam_model_instances = no_instances;
    seam_model_empty = model_empty;
    seam_node_vertices = no_vertices;
    seam_shot_particles_remove = no_particles;
    seam_set_disabled = no_set_disabled;
    seam_player_state_side = no_state_side;
    seam_model_entropy_effect = no_entropy_effect;
    seam_model_entropy_progress = no_progress;
    seam_model_entropy_tree = no_entropy_tree;
    seam_model_world_height = height_zero;
    seam_drop_as_target = no_effect;
}
