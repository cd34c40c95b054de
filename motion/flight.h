// Flight controls' share of the flight code (the per-object steps are
// members of `dynamic`).
#pragma once
#include <cstdint>

// Levels the player's craft: nose and wings toward the horizon.
void player_auto_level(int32_t ms);
