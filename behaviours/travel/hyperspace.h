// Speed toward the next hop and hyperspace jumps within a region: the
// decision to jump, the transit record it makes and the transit clock.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct region;
struct hyperspace_node;

// How far short of the hop a jump ends (pure distances: 150 km beyond the
// shell of a big body).
inline constexpr float kJumpMargin = 150000.0f;

// Sets the craft's speed change for this step toward hop (may be none), and
// jumps when the hop is far enough and everything allows.
void dynamic_enter_hyperspace(dynamic* p, dynamic* hop);
// True when the craft should jump to its next hop now; the player's carrier
// pays for the jump here.
bool hyperspace_jump_check(dynamic* p);
// A new transit at the head of the region's list, state 0, progress 0.
hyperspace_node* hyperspace_node_create(region* r, int32_t duration_ms);
// Fills the entry and exit points of a node still in state 0.
void hyperspace_node_set_points(hyperspace_node* node, dynamic* p);
// Where a jump toward the point `to` of hop comes out, along direction u.
vec3d hyperspace_exit_point(const dynamic* p, const dynamic* hop, const vec3d& to, const vec3d& u);
// Advances the region's transits by the step and frees finished ones.
void hyperspace_update(region* r, int32_t step_ms);
