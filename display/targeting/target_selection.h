// The player's radar target, picked from the radar contacts: cycling, the
// contact straight ahead, the nearest one that meets a threat rule, and on
// foot the object the person faces within reach. Every pick also becomes the
// camera subject outside the tactical view.
#pragma once

// Cycling modes.
inline constexpr int kCycleKeep = 0;  // revalidate: a target gone from the radar is dropped
inline constexpr int kCyclePrevious = 1;
inline constexpr int kCycleNext = 2;
inline constexpr int kCyclePreviousClass = 3;
inline constexpr int kCycleNextClass = 4;

// Nearest-pick flags.
inline constexpr int kNearestFromTarget = 0x1;   // measure from the current target
inline constexpr int kNearestTargeting = 0x2;    // its target is the reference
inline constexpr int kNearestOwnWeapons = 0x8;   // the player's weapons in flight
inline constexpr int kNearestWeapons = 0x10;     // weapons rather than craft
inline constexpr int kNearestEngaging = 0x20;    // its armed weapons aim at the player
inline constexpr int kNearestNotShips = 0x40;    // not civil or military ships

// Interaction kinds.
inline constexpr int kInteractNone = 0;
inline constexpr int kInteractBoard = 1;
inline constexpr int kInteractSupply = 2;
inline constexpr int kInteractPortal = 3;

void radar_cycle_target(int mode);
void radar_get_ahead_target();
bool radar_select_nearest(int flags);
int radar_get_interaction_target();
