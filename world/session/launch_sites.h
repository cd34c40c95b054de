// The searches of a surface launch for its start point: a base object of
// the region, the base record that names the site model, and the start
// waypoints of a scene's structures on the terrain.
#pragma once
#include <cstdint>
#include <string>

#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct region;
struct player_start_view;

// Where a surface launch puts the object: G plus the start waypoint S (and
// S2 along its facing) turned into the frame of the instance that gave it.
struct launch_site {
    vec3d g{-512201.0, 1741305.0, 485.0};
    vec3d start, facing;
    placement frame;
    bool found = false;
};

// The first object of the region that is the player's base (class tag 24)
// and at peace with c: its position, and its first start waypoint.
bool base_object_site(dynamic* c, region* r, const player_start_view& player, launch_site* site);

// The base record of the player's base: rewrites the MZONE and scene names
// (through the view's setter and in the given copies) and gives the file
// name of the base's site model; empty when no record names one.
std::string base_site_model(const player_start_view& player, std::string* mzone, std::string* scene);

// The named scene of the grid cell: the scene's point on the ground, then a
// start waypoint of the base's site model or, failing that, of any of the
// scene's structures. `half` is half the planet's extent.
void scene_site(dynamic* c, const std::string& mzone, const std::string& scene, const std::string& site_model,
                const char* base_name, int32_t pick, double half, launch_site* site);
