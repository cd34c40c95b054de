// What movement needs of subsystems built above it (terrain, mission
// scripts, the player's craft controls). Each hook is installed by its owner
// at start-up; until then the defaults below stand and pretend nothing.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct region;
struct region_entry;
class kvModel;
class kvFastEffects;

// Terrain height under (x, y) and whether the loaded terrain answered it.
// Default: no planet, height 0, not answered.
struct terrain_height_result {
    float height = 0.0f;
    bool found = false;
    bool fine = false;  // the fine terrain grid answered
};
extern terrain_height_result (*seam_terrain_height)(double x, double y);
// Whether the point lies in the loaded terrain window. Default: false.
extern bool (*seam_terrain_in_loaded_area)(const vec3d& p);
// Clears a mission-script flag of the object's wing. Default: nothing.
extern void (*seam_script_flag_clear)(dynamic* d, uint32_t flag);
// Starts the engine of one of the player's craft. Default: nothing.
extern void (*seam_engine_start)(dynamic* d);

// --- Movement steps built apart from the physics ---------------------------
// The jump motion of a craft in hyperspace, sinking in water and the physics
// on a planet surface, each with the step in ms. Defaults: nothing.
extern void (*seam_hyperspace_motion)(dynamic* d, int32_t ms);
extern void (*seam_sink)(dynamic* d, int32_t ms);
extern void (*seam_surface_physics)(dynamic* d, int32_t ms);
// `surface_height_at`: height of the surface met by the segment top-bottom,
// from on's model when given, else the terrain; writes the ground query
// results (surface_query.h). Default: no model hit, the terrain height.
extern float (*seam_surface_height_at)(region* r, const vec3d& top, const vec3d& bottom, dynamic* on);
// `dynamic::planet_record`: the content entry of the planet the craft is at,
// or none. Default: none.
extern region_entry* (*seam_planet_record)(dynamic* d);
// `transit_start_atmosphere_entry` toward a planet at that position. Default: nothing.
extern void (*seam_start_atmosphere_entry)(const vec3d& planet);

// --- Player object ------------------------------------------------------------
// `carrier_device_437_ready`: the object's side sees cloaked objects. Default: false.
extern bool (*seam_carrier_device_437_ready)(const dynamic* d);
// Skill of the carrier's tactical officer when present and on station, else
// -1. Default: -1.
extern int (*seam_tactical_officer_skill)();

// --- Effects --------------------------------------------------------------------
// The engine trail held by a model: the one it holds (null none); a smoke
// trail made for it (kind 4 with the ground flag on a planet surface, 2
// elsewhere), added to the effect manager and stored in the model; the trail
// removed, destroyed and forgotten; shown or hidden. Defaults: none, nothing
// made, nothing, nothing.
extern kvFastEffects* (*seam_model_trail)(kvModel* model);
extern void (*seam_trail_attach)(kvModel* model, int kind, bool ground);
extern void (*seam_trail_detach)(kvModel* model);
extern void (*seam_trail_show)(kvFastEffects* trail, bool shown);

// Puts every hook back to its default.
void motion_seams_reset();
