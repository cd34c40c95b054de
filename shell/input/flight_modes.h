// The steering modes that the key commands switch and the flight controls
// read: mouse flight with the joystick's alternate mode, the pad's roll mode,
// and the key commands' cool-downs, which the flight controls count down.
#pragma once

inline constexpr int kKeyCooldowns = 11;

struct flight_modes_t {
    bool mouse_flight = false;       // the mouse steers; a ground vehicle's turret seat
    bool joystick_alt_mode = false;  // switched together with mouse flight
    bool pad_roll_mode = false;      // the pad's stick rolls instead of yawing
    float key_cooldowns[kKeyCooldowns] = {};  // seconds
    int first_command = 0;  // the devices' first bound command of the frame, for the key commands
    // On foot: the frame's wheel movement (120 a notch) for the item's zoom;
    // 0 while the right or middle button is down.
    int gear_wheel = 0;
};

extern flight_modes_t flight_modes;

// Once a frame in flight, before the key commands: reads the devices (the
// bound commands stay for the key commands), switches mouse flight on a tap
// of the left Alt alone and drops the modes the configured controller has not.
void flight_input_step();
