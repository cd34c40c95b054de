// The on-foot key tests of the player's person: keyboard scan codes, the
// keypad in the on-foot view and the mouse buttons. Every test reads the
// player's own person, whichever person is being controlled.
#pragma once

struct dynamic;

inline constexpr int kOnFootView = 24;

bool fp_key_forward();
bool fp_key_back();
bool fp_key_turn_left();
bool fp_key_turn_right();
bool fp_key_strafe_left();
bool fp_key_strafe_right();
bool fp_key_up();
bool fp_key_down();
bool fp_key_run();
bool fp_key_run_forward();
bool fp_key_run_back();
bool fp_key_jet_left();
bool fp_key_jet_right();
bool fp_key_mouse_steer();
// The jetpack request: a move key that calls for thrust where the person is.
bool fp_any_move_key(const dynamic* d);

// The view slot is the on-foot view.
bool fp_in_view();
