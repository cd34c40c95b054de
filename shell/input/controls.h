// The control layer over the devices: steering axes in about +-1000 with
// centres and dead zones, the throttle, the joystick's two hats, and what
// the joystick offers. Read by the flight controls.
#pragma once
#include <cstdint>

struct control_settings_t {
    int32_t axis_centre[4] = {};
    int32_t throttle_mode = 0;      // "Throttle"; 0 when "Controller" is 0
    int32_t primary_hat_mode = 0;   // "PrimaryHatMode"
    int32_t mouse_invert = 0;       // "MouseInvertY"
};

inline constexpr int kHatLeft = 0, kHatDown = 1, kHatRight = 2, kHatUp = 3, kHatCentred = 4;

struct control_state_t {
    int32_t hat_direction[2] = {kHatCentred, kHatCentred};
    int32_t previous_hat_direction[2] = {kHatCentred, kHatCentred};
    int32_t last_axis[2] = {};      // returned while the window has no focus
    int32_t last_throttle = 0;
    int32_t hat_mode = 0;           // -1 without a hat, else 0 or 1
};

// False in the program built without game-controller support: the pad is
// then never started, read or rumbled.
extern bool game_controller_support;

extern control_settings_t control_settings;
extern control_state_t control_state;

// Loads the settings and refreshes the devices; returns 1.
int control_open();
void control_settings_load();
// Takes the joystick's present axes as their centres (joystick only).
void joystick_centre();
// Steering axis 0, 1 or 3.
int control_axis(int index);
// The throttle in percent, 100 without a throttle axis.
int control_throttle();
void control_hat(control_state_t* state);
void control_hats_update();

bool joystick_has_throttle();
bool joystick_has_rudder();
bool joystick_has_hat();
bool joystick_has_two_hats();
