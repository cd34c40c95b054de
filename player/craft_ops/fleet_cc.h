// Fleet command and control: whether the player may give fleet orders to
// other ships, rebuilt once per frame in flight with the reasons against it.
#pragma once
#include <cstdint>

// 0 off, 1 ships of the player craft's race and caste, 2 any ship (debug keys).
extern int32_t fleet_cc_state;
// Set by the mission scripts: no check refuses while it is set. Saved with the world.
extern uint8_t fleet_cc_enabled;
// The reasons of the last update (looked-up texts), for the C&C display.
inline constexpr int kFleetRefusalsMax = 20;
extern const char* fleet_cc_refusals[kFleetRefusalsMax];
extern int32_t fleet_cc_refusal_count;

void fleet_cc_update();
