// The player's own craft: the flight controls' hat actions, the hat mode
// switch of the key commands, the wheels, and the state the hazard check
// hands to the steering.
#pragma once
#include <cstdint>

struct player_ship;
struct wheel_mount;

// Roll added to the steering each frame; the hazard check near a planet sets it (0 none).
extern int16_t roll_disturbance;

// The joystick hats: F1-F4 or the VDD from the primary hat, camera views from
// the secondary one. Joystick only, and not while a crew question waits.
void hat_commands(player_ship* craft);
// Switches the primary hat between its two modes (the HatMode command).
void hat_mode_step();
// Turns one wheel node by the travel of this step; front wheels steer.
void wheel_spin(wheel_mount& wheel, float travel, float steer_degrees);
