// The session's world: `world_reset` empties it between sessions, `restart`
// builds it (a saved world or a new one from the scenario) behind the
// loading screen, and `loading_screen` draws (or on a console counts) one
// step of that progress.
#pragma once
#include <cstdint>

struct player_ship;
struct region;

// The profile slot the world belongs to: set when the world is loaded, -1
// between sessions (a later save without a load writes nothing).
extern int32_t save_slot_current;
// Stations taken this session (saved with the world).
extern int32_t stations_captured;
// The last progress shown by the loading screen (0-1) and how many steps
// it has shown since start-up.
extern float loading_fraction;
extern int32_t loading_steps;

void world_reset();
void restart();
void loading_screen(float fraction, const char* title, const char* console_text);
// A restart is due at the start of a local session (no world loaded) or
// when the player has no craft.
bool restart_due();
// The world has been built for this session.
bool world_started();

// The player's craft in its start region: made, placed and set up by kind.
player_ship* restart_place_player_craft(player_ship* craft, region* r, int16_t class_index);
bool restart_player_craft_setup(player_ship* craft, region* r);
