// Planets, moons and gas giants seen from space, drawn with the shared
// sphere meshes: the lit surface, clouds over "EARTH" when extended cloud
// maps are on, the glow rim and the ring of ringed planets; the ring's
// nearest view depth for the world pass's near plane; and the navigation
// display's turning globe.
#pragma once
#include <cstdint>

struct object_head;
struct placement;
struct region_entry;
class kvMatrix;

// The region entry a planet body stands for, or null.
region_entry* planet_entry_of(const object_head* body);
// The body's model-to-world matrix (engine axes) for the game minute: scaled
// to its radius, turned about its pole once per rotation period, placed
// relative to the render origin.
void planet_world_matrix(kvMatrix& out, const object_head* body, const region_entry& entry);
// The day angle (32-bit binary) of a rotation period at a game minute with
// the minute's milliseconds left; 0 for a period of 0.
uint32_t planet_day_angle(uint32_t period_minutes, int32_t game_minute, int32_t minute_left_ms);

void planet_draw(object_head* body, int lod, bool textured);
void planet_draw_fixed(object_head* body, int lod, bool textured);
// The nearest view depth of the ring circles under the camera placement
// (at least 100; 1e10 when nothing is nearer); -1 without a region entry.
float planet_ring_near_depth(object_head* body, bool textured, const placement& camera);
// The navigation display's globe of the body with its ring.
void planet_draw_hud(const placement& view, object_head* body);
