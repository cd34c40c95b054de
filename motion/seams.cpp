#include "motion/seams.h"

#include "motion/surface_query.h"

namespace {
terrain_height_result no_terrain(double, double) { return {}; }
bool not_loaded(const vec3d&) { return false; }
void no_script_flag(dynamic*, uint32_t) {}
void no_engine(dynamic*) {}
void no_step(dynamic*, int32_t) {}
float terrain_only(region*, const vec3d& top, const vec3d&, dynamic*) {
    surface_query_clear();
    const terrain_height_result t = seam_terrain_height(top.x, top.y);
    surface_found = t.found;
    fine_terrain_found = t.fine;
    return t.height;
}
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
float (*seam_surface_height_at)(region*, const vec3d&, const vec3d&, dynamic*) = terrain_only;
region_entry* (*seam_planet_record)(dynamic*) = no_planet;
void (*seam_start_atmosphere_entry)(const vec3d&) = no_entry;
bool (*seam_carrier_device_437_ready)(const dynamic*) = device_not_ready;
int (*seam_tactical_officer_skill)() = no_officer;
kvFastEffects* (*seam_model_trail)(kvModel*) = no_trail;
void (*seam_trail_attach)(kvModel*, int, bool) = no_attach;
void (*seam_trail_detach)(kvModel*) = no_detach;
void (*seam_trail_show)(kvFastEffects*, bool) = no_show;

void motion_seams_reset() {
    seam_terrain_height = no_terrain;
    seam_terrain_in_loaded_area = not_loaded;
    seam_script_flag_clear = no_script_flag;
    seam_engine_start = no_engine;
    seam_hyperspace_motion = no_step;
    seam_sink = no_step;
    seam_surface_physics = no_step;
    seam_surface_height_at = terrain_only;
    seam_planet_record = no_planet;
    seam_start_atmosphere_entry = no_entry;
    seam_carrier_device_437_ready = device_not_ready;
    seam_tactical_officer_skill = no_officer;
    seam_model_trail = no_trail;
    seam_trail_attach = no_attach;
    seam_trail_detach = no_detach;
    seam_trail_show = no_show;
}
