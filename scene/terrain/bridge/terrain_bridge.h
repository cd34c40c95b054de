// The bridge between the game world and the terrain engine: it starts and
// stops the engine, loads the site of the planet surface being viewed, keeps
// the engine's viewer and clock in step with the camera each frame, has the
// surface objects made when the engine's grid moves, and records craters.
// Game x and y are horizontal with z up; the terrain's x is half the planet's
// width plus game y, its z half less game x, its height game z.
#pragma once
#include <cstdint>

#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct region;
struct planet_def;

struct pte_bridge_state {
    bool started = false;
    bool refresh_objects = false;  // make surface objects again at the next chance
    bool refresh_view = false;     // push the viewer even if it did not move
    double half_width = 0.0;
    double last_viewer[3] = {};
    int last_grid_key[4] = {-1, -1, -1, -1};  // grid origin x, z; world cell x, z
    // The region a site was last loaded for, and the planet it got: a name
    // that matches no planet gets the first one, which stands for it.
    char site_region[40] = {};
    const planet_def* site_planet = nullptr;
};
extern pte_bridge_state pte_bridge;

// The loaded planet is the region's (its name, any case), or the one its
// site was loaded as when no planet has its name.
bool pte_holds_planet_of(const region* r);
// Half the current planet's width; 0 with no planet loaded.
double pte_half();
// Terrain point of a world point and back, with the current planet's half.
void pte_world_to_terrain(double half, double x, double y, double* tx, double* tz);
vec3d pte_terrain_to_world(double half, double tx, double height, double tz);

// Starts the engine (reading its configuration) when it is not running and a
// graphics device exists; asks for a refresh of the view and the objects.
void pte_start();
void pte_shutdown();
void pte_shutdown_if_started();
void pte_request_refresh();
// Readies the ground of a surface region for a placement: the engine started,
// the region's planet loaded and, given a point outside the loaded window,
// the window moved there. A viewing client's next frame brings the window
// back to its camera; a dedicated server keeps it where it placed last.
void pte_prepare_ground(region* r, const vec3d* point);
// The MZONE of that name on the planet of that name, with the planet's half
// extent, read from the planet definitions: no site is loaded for it.
bool pte_planet_mzone(const char* planet, const char* zone, int32_t* column, int32_t* row, double* half);

// Once a frame for the region on view (and by the tactical map): loads the
// region's planet, sets the clock, stamps the region's craters, moves the
// engine's viewer to the camera and keeps the camera above the ground. 1
// when a planet is loaded afterwards.
int pte_update_surface(region* r, const mat3& orientation, bool keep_camera_height, bool create_objects);

// 0.75 of the planet's width; 2^25 with no planet loaded.
float pte_surface_extent();
int pte_origin_x_km();
int pte_origin_z_km();

// A crater of planetary bombardment at world (x, y), recorded on the region
// and stamped at once, when the region is the loaded planet (its name, any case).
void pte_add_crater(region* r, double x, double y, dynamic* shooter, dynamic* target, float radius);
