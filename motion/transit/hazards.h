// The once-a-frame look at the large objects around the player's craft:
// warnings, atmospheric entry, gate jumps, the black hole's pull and the
// throw into null space past a region's bounds.
#pragma once
#include <cstdint>

// Ms until the next zone warning; counted down by the world step.
extern int32_t hazard_cooldown;

// Points of damage a black hole anywhere in the region deals the player's
// craft per second of game time.
inline constexpr int32_t kBlackHoleDamagePerSecond = 3000;

// Once per frame while no transit sequence runs (local player only).
void transit_check_hazards();

// The world step's share: the warning cooldown and every flying player
// craft's power budget.
void transit_world_step(int32_t step_ms);
