// The player's transit sequences: which one runs (`transit_mode`, declared
// with the movement state), its countdown and the globals of docking.
#pragma once
#include <cstdint>

#include "motion/motion_state.h"

struct dynamic;
struct player_ship;

// Sequence codes of `transit_mode`.
inline constexpr int32_t kTransitNone = 0;
inline constexpr int32_t kTransitClimb = 1;
inline constexpr int32_t kTransitArrival = 2;
inline constexpr int32_t kTransitCraftLost = 3;
inline constexpr int32_t kTransitCarrierLost = 4;
inline constexpr int32_t kTransitEntry = 5;  // kTransitAtmosphericEntry
inline constexpr int32_t kTransitDescent = 6;
inline constexpr int32_t kTransitTouchdown = 7;
inline constexpr int32_t kTransitDockApproach = 12;

// Flight states of a player craft record.
inline constexpr uint8_t kFlightStowed = 0;
inline constexpr uint8_t kFlightFlying = 1;
inline constexpr uint8_t kFlightBailedOut = 2;
inline constexpr uint8_t kFlightLost = 3;
inline constexpr uint8_t kFlightStolen = 4;
inline constexpr uint8_t kFlightStolenAway = 5;
inline bool flight_state_flying(uint8_t state) { return state == kFlightFlying || state == kFlightStolenAway; }

// Bit of `dynamic::state_bits`: the cockpit smoke trail runs.
inline constexpr uint8_t kCockpitTrailRunning = 0x10;

// Milliseconds left of the running sequence.
extern int32_t transit_timer;
// Added to the camera distance every frame of the craft-lost sequence.
extern float transit_camera_step;

// Docking: the object of the current request, the station-like object the
// dock classification found, and the craft the player on foot boards.
extern dynamic* dock_target;
extern dynamic* dock_station;
extern dynamic* board_target;

// The craft is a ground vehicle or the player's person.
bool transit_on_ground_kind(const player_ship* craft);
// Whether a sequence flies the craft.
bool transit_running_for(const dynamic* craft);
// Sets the sequence and its countdown without starting anything (the restart's arrival).
void transit_mode_set(int32_t mode, int32_t timer_ms);
