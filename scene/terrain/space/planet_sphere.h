// The shared geometry and textures of planets seen from space: eight sphere
// meshes of falling detail (radius 1,000,000, y the polar axis), each with a
// flat ring round its equator as its last material, a one-pixel grey planet
// and a banded ring texture, and a cache of the four planet textures used
// last. A planet's own textures are named by the region entry it stands for:
// its label first, its second label as the fallback. Window thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/gfx/math/kv_vector.h"

class kvMesh;
struct bitmap;
struct region_entry;

inline constexpr int kPlanetLods = 8;
inline constexpr int kPlanetSectors = 8;
inline constexpr int kPlanetRingSegments = 96;
inline constexpr int kPlanetRingVertices = 2 * kPlanetRingSegments;
inline constexpr int kPlanetTextureSlots = 4;
inline constexpr double kPlanetMeshRadius = 1000000.0;
inline constexpr int kPlanetRingMaterial = 8;

// Null until built; index 0 the finest.
extern kvMesh* planet_meshes[kPlanetLods];
extern bitmap* planet_flat_bitmap;
extern bitmap* planet_ring_bitmap;
// Slot 0 the most recent; the bitmap module clears a slot whose bitmap it frees.
extern bitmap* planet_texture_bitmaps[kPlanetTextureSlots];
extern const region_entry* planet_texture_owners[kPlanetTextureSlots];
// The ring radii (percent of the planet's) the ring vertices were last built for.
extern int planet_ring_inner, planet_ring_outer;
// The inner circle's points, then the outer one's, in mesh units.
extern kvVector planet_ring_points[kPlanetRingVertices];
// The detail level last drawn for the planet the player's craft is bound to.
extern int planet_player_lod;

// Builds what is missing (bitmaps and meshes); nothing on the console device.
void planet_init();
// The bitmaps alone: the start-up step makes them (the ring's draws on the
// game's random sequence) and leaves the meshes until the world first needs them.
void planet_bitmaps_init();
void planet_shutdown();
// Forgets the owners, so that planet textures are looked up again.
void planet_texture_cache_reset();
// Loads "<name>.dds" into slot 0, shifting the others down (the last drops out).
bool planet_texture_cache_add(const char* name);
// The entry's first texture, else its second; neither is fatal (exit code 1).
void planet_load_textures(const region_entry& entry);
// The entry's two texture names (at most 35 characters each).
const char* planet_texture_name(const region_entry& entry, int which);

// One point of a sphere row in mesh units with its texture u.
struct planet_sphere_point {
    float x, y, z, u;
};
// Bands of a detail level: 40, 32, 28, 24, 20, 18, 16, 14.
int planet_band_count(int lod);
// The points of a sphere: the top pole's copies, the rows from top to
// bottom, the bottom pole's copies; row_first gets each row's first point
// (rows 0 to n, n + 1 entries).
std::vector<planet_sphere_point> planet_sphere_points(int lod, std::vector<int>* row_first = nullptr);
// Fills a mesh with a detail level's sphere and ring (no device buffers).
void planet_mesh_fill(kvMesh& mesh, int lod);
// Writes the ring circles (percent of the radius) into the 192 positions
// from first (3 floats each, or the stride given), and records the points
// and radii.
void planet_ring_build(float* target, int stride_floats, int inner_percent, int outer_percent, int first,
                       int segments = kPlanetRingSegments);
// Rewrites the ring of every built mesh's drawing vertices for the radii.
void planet_rings_rebuild(int inner_percent, int outer_percent);
// Sphere points and triangles of a built or filled mesh (the ring left out).
int planet_mesh_sphere_points(const kvMesh& mesh);
int planet_mesh_sphere_triangles(const kvMesh& mesh);
