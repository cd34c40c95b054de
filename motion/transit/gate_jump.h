// Crossing from region to region through a gate (jump gates, flux fields,
// wormholes) or into null space, where the object comes out, the jump key
// and the arrival in orbit of an AI-flown player craft.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct region;
struct region_entry;

inline constexpr int16_t kEntryJumpGate = 4;
inline constexpr int16_t kEntryFluxField = 5;
inline constexpr int16_t kEntryWormhole = 6;
inline constexpr int16_t kEntryBlackHole = 7;

bool is_gate_entry(const region_entry& e);

// Carries the object through gate entry `gate`, or without one into the
// region named (null space when no name), and gives the player's craft its
// arrival texts. A gate without linked regions does nothing.
void transit_jump_to_region(dynamic* d, region_entry* gate, const char* region_name);

// Where an object arrives in r near entry `index` (any entry when the index
// is out of range; the origin in a region without entries): point and a
// point along its way in.
void transit_arrival_point(dynamic* d, region* r, int index, vec3d* point, vec3d* toward);

// The jump key: through the selected gate, at any distance.
void transit_use_jumpgate();

// An AI-flown carrier or fighter reached its orbit.
void transit_orbit_reached(dynamic* d);

// Jumps a probe of this item type makes before it is spent (0: no limit).
int probe_range_code(int item_type);
