// The game side of the front end: how the session loop, the start screen and
// the outer loop hand control to the dispatcher and take it back, drawing
// the front end into the virtual back buffer, re-opening what the options
// changed, and the profile save.
#pragma once
#include <cstdint>

// The screen for which the front end was last set up (20 after a return to flight).
extern int16_t fe_last_screen;
extern bool fe_entered;
// Set while the front end draws into the virtual back buffer.
extern bool fe_in_front_end;
// Set by options_apply to its argument: the options open a scene of their own.
extern int options_from_game;

// Run by the session loop while not in flight: the session result.
int front_end_dispatch();
// The profile/roster screen (true) or the multiplayer screen (false) from the game.
void front_end_from_game(bool profile);
// The options screen from the game, then what changed is applied.
void options_apply(int in_game);
// Saves the profile and the configuration file.
void profile_save(bool with_tick);
void player_store_region();
bool player_restore_region();
void profile_switch_hook();
int config_sound_fx_volume();
const char* config_lighting_quality();
const char* player_state_location_name();

// Runs EnterFrontEnd with the screen drawn into the virtual back buffer.
void fe_draw_from_game(int screen, unsigned clear_flags);

// Tests: the switch's program-wide state back to its start.
void game_side_reset();
