// The outer loop and the one-time set-up and tear-down of the game.
#pragma once
#include <cstdint>

// Set when a start-screen choice arrives, cleared for resume and new (the pilot screens read it).
extern uint8_t start_screen_flag;

// The 97 random 16-bit values that init draws for the 2D drawing code to
// cycle through; none before init and after game_shutdown.
inline constexpr int kRandomTableSize = 97;
const uint16_t* random_table();

// Working directory at start-up: data, saves and logs are found from it.
const char* game_directory();

// Loads the language table, runs init and loops over sessions; returns for a
// dedicated server, otherwise ends with game_shutdown.
void run_game();
// Brings every subsystem up in order, one debug-log line per step.
void init();
// Releases the game's data once; later calls return at once.
void game_shutdown();
// Releases the window's graphics resources and shuts the file system down.
void window_cleanup();
// Deletes "save/player.sav" and "save/player.log" under the game directory.
void delete_temp_saves();

// Start-screen hot zones: the zone id under (x, y) on a screen of that size,
// 0 when none. Ids 49, 19, 31, 50, 24, 16 (new, resume, pilots, -, options, quit).
int main_menu_zone_hit(int x, int y, int screen_width, int screen_height, bool widescreen);
// What a start-screen choice (zone id or key code) does: 1 quit, 2 new game
// (also a resume whose pilot is out of play), 3 options applied (show again),
// 4 continue to screen next_screen_id, 0 nothing.
int main_menu_choice(int choice);

// Tests: run game_shutdown's body again.
void game_shutdown_reset_for_tests();
// Tests: the game directory is found again from the working directory.
void game_directory_reset_for_tests();
