// What the HUD, the tactical screen and scripts ask of a planet surface by
// position: the local time of day, the surface region, MZONE and scene under
// a point with their display names (cached while the point stays inside,
// failed searches retried once a second), and an MZONE by planet and name.
#pragma once
#include <cstddef>

#include "engine/gfx/math/vec3d.h"
#include "scene/terrain/pte_records.h"

struct region;

inline constexpr int kNameRetryMs = 1000;

// True with the local minute 0-1439 at world (x, y) of the region's loaded
// planet; false off a loaded planet or outside it.
bool pte_local_time(const region* r, double x, double y, int* minute);
// "hh:mm LOCAL", its first ':' blank while the interface blinks; "--- : ---
// LOCAL" when unknown; the no-planet text off a planet.
void pte_local_time_text(const region* r, char* out, size_t size, double x, double y);

// The MZONE of that name on the planet of that name (both any case), with
// the planet's half-width; null (and a debug line) when either is unknown.
mzone_record* pte_find_mzone(const char* planet, const char* mzone, double* half);

bool pte_region_contains(const pte_region* rec, const vec3d& p, const planet_def* planet);
bool pte_mzone_contains(const mzone_record* rec, const vec3d& p, const planet_def* planet);
bool pte_scene_contains(const scene_record* rec, const vec3d& p, const planet_def* planet);
pte_region* pte_find_region_at(const vec3d& p, planet_def* planet);
mzone_record* pte_find_mzone_at(const vec3d& p, planet_def* planet);
scene_record* pte_find_scene_at(const vec3d& p, planet_def* planet);

// Display names; "NONE" when nothing lies there. The text lives until the
// next call of the same lookup.
const char* pte_region_name_at(const vec3d& p, char separator, planet_def* planet);
const char* pte_mzone_name_at(const vec3d& p, planet_def* planet);
const char* pte_scene_name_at(const vec3d& p, planet_def* planet);

// Forgets the three cached records and their retry countdowns (engine stop).
void pte_names_clear();
