// The modal event loop of the front-end and ship-computer screens, the
// ship computers' menu bar, and the small key and mouse helpers.
#pragma once
#include <cstdint>

#include "frontend/screen_kit.h"

struct HotZone;

// Loop flags.
inline constexpr int kLoopOnePass = 1;
inline constexpr int kLoopMenuBar = 2;

// The menu-bar strips: six pairs (normal, highlighted), one pair per row of
// the allowed-screen table; loaded by the dispatcher's set-up.
extern MenuBitmap menu_bar_strips[12];

// Called at the start of every pass; called on game ticks by pages with live values.
extern void (*fe_refresh_callback)();
extern void (*fe_page_callback)();
// The mouse position and buttons the loop read last (bit 1 left, 2 right).
extern int fe_loop_mouse_x, fe_loop_mouse_y;
extern unsigned fe_loop_buttons;

// The step after each pass of the loop where a program runs the game ticks
// itself (the single-player program); null: the multiplayer programs' step.
extern void (*fe_pass_tick_step)(int32_t pass_start_ms);

int fe_event_loop(int flags);
int fe_wait_event();
bool fe_set_menu_bar_lock(bool locked);
// The row of the allowed-screen table for the player's situation, and its ids (ended by -1).
int fe_allowed_row();
const int* fe_allowed_screens(int row);
int fe_menu_bar();
int fe_roll_menu(const MenuBitmap* strip_pair, int y, int x, int count, int first_offset, int entry_height, int area_y1,
                 int area_x1, int area_y2, int area_x2);
void fe_show_and_wait(const char* overlay);

// Keys and mouse.
int fe_key_down();
int fe_char_get();
void fe_flush_chars();
int fe_read_key();
int fe_mouse_click();
void fe_mouse_position(int* x, int* y);
bool fe_shift_down();
bool fe_alt_down();
bool fe_ctrl_down();
// Pumps until no mouse button is held.
void fe_wait_buttons_up();

// Tests: the loop's program-wide state back to its start.
void event_loop_reset();
