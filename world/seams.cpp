#include "world/seams.h"

namespace {
void no_shutdown() {}
const char* key_itself(const char* key) { return key; }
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
}  // namespace

void (*seam_game_shutdown)() = no_shutdown;
const char* (*seam_msgtree_lookup)(const char*) = key_itself;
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

void seams_reset() {
    seam_game_shutdown = no_shutdown;
    seam_msgtree_lookup = key_itself;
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
}
