// What the player does on the tactical operations screen: its keys, the held
// camera keys, the mouse's select, pan, rotate and zoom gestures, the pick of
// the things drawn under the mouse, and the gate of the command bar's actions.
#pragma once
#include "engine/gfx/math/vec3d.h"

// Every key code while the screen is open; 0 when used here, else the code
// for the normal key commands.
int tacops_key(int key, int ch);
// Once per key call unless a pop-up menu is open.
void tacops_mouse();
// A press that a hot zone or a closing menu took is not the map's: its
// button is ignored until let go.
void tacops_mouse_take_click_latch();
// The held camera keys of one drawn frame.
void tacops_camera_keys(int frame_ms);
// The nearest pick-list entry within 10 pixels of the mouse, or -1; the box
// holds every entry hit.
int tacops_pick(vec3d* box_min, vec3d* box_max, int* count);
bool tacops_click_select();
bool tacops_order_allowed(int action);
bool tacops_craft_ready(int slot);

// The text entry's start (ESC and Shift+ESC), which the key commands own;
// installed by the programs.
extern void (*tacops_start_typing)(int mode);
// The camera-space point under the mouse at a depth, turned into world axes
// (relative to the camera).
vec3d tacops_mouse_offset(double depth);
