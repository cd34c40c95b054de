// The motion of a craft through a hyperspace jump: it brakes, turns its nose
// to the entry point, dissolves (with whatever it tows), rides the eased
// transit curve while the world model advances the node's progress, and
// reappears at the exit.
#pragma once
#include <cstdint>

struct dynamic;

// Node states, as the world model's hyperspace update reads them.
inline constexpr int32_t kJumpBraking = 0;
inline constexpr int32_t kJumpAligning = 1;
inline constexpr int32_t kJumpDissolving = 2;
inline constexpr int32_t kJumpInTransit = 3;
inline constexpr int32_t kJumpArrived = 4;
inline constexpr int32_t kJumpReappearing = 5;
inline constexpr int32_t kJumpFinished = 6;

// Fastest the craft is shown to travel along the jump (units a second).
inline constexpr float kJumpTopSpeed = 262144.0f;

// One step (dt ms) of a craft whose hyperspace node is set; runs for local
// and remotely driven craft alike.
void hyperspace_motion(dynamic* d, int32_t dt);

// The eased share of the jump done after progress of duration ms: 4x^3 up
// to the middle, then 1 - 4(1 - x)^3.
float hyperspace_ease(int32_t progress, int32_t duration);
