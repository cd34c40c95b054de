// Tactical movement of objects that are not persons: the tactic chosen by the
// AI carried out for one world step (the point to fly to, arrivals, attack
// runs and their break-off, escort and the search for work).
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct dynamic;

// The aim point of the route hop as taken this step, before any offset.
extern vec3d scratch_approach;
// Diagnostic switch of the debug menu: AI craft hold their gunfire.
extern bool diag_disable_gun_tracking;

void dyn_tac_craft(dynamic* d, int32_t step_ms);
// An escort's steering point: its leader's offset turned by the leader's
// axes, from what it guards (the leader, or what the leader defends in the
// same region). Without a leader it goes back to searching (false).
bool aim_at_escort_point(dynamic* escort);
// Orders whose object the craft or person heads for itself (tactic COLLIDE).
bool order_goes_to_its_object(uint8_t order);
// A disabled object, and one told to hold its position while it has no
// destination region, is handled as HALT for the step.
bool halts_for_the_step(const dynamic& d);
// A random point 4-7 contact lengths out to break off to (`dynamic.break_point`).
void pick_patrol_point(dynamic* d);
