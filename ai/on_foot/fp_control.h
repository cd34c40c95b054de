// The player's control on foot: the look and aim state that the on-foot
// view, the aiming line and the shots read, and the mouse step of the
// control (the body's heading, the look pitch and the free look).
#pragma once
#include <cstdint>

#include "engine/gfx/math/placement.h"

struct dynamic;
struct player_ship;

// Accumulated look pitch, -7936..7936: the look direction rises
// fp_look_pitch x 2^18 against a horizontal length of 2^30.
extern int32_t fp_look_pitch;
// The mouse moves the head instead of the body.
extern uint8_t fp_free_look;
// The next frame in the on-foot view only centres the mouse.
extern uint8_t fp_mouse_recentre;
// The aim of the wrist weapon, pitched with the mouse.
extern placement fp_hand_aim;

// The mouse step of the control: the body's heading and look pitch, or the
// head's free look, and the aim of the item in hand.
void fp_mouse_look(dynamic* d, player_ship& p);
