// A connected client's lives: each one set up from a fresh world, frozen until
// a launch point is found, flown, cleaned up on the server, then a respawn
// countdown and a new logon.
#pragma once
#include <cstdint>

// The client's whole session: 1 quit the program, 4 back to the menu, else
// what the last flight's session loop returned.
int mp_client_main();
// The session loop's per-frame note: the player's craft is the own entry's
// controlled object.
void mp_own_slot_update();
// The player's craft waits (frozen) for its launch point or while docked.
bool mp_player_craft_waiting();

// The multiplayer update of a client's waits (the installed one; logged once
// when there is none).
void mp_client_update(int elapsed_ms);
// The client's own logon after the password is settled and at each new life.
void mp_send_own_logon();
// Counts the respawn delay down in session steps, running the update.
void mp_respawn_countdown(int32_t delay_ms);
// Sets a life up and waits for its launch point.
void mp_life_begin();
// After a life: every object of the own range is destroyed on the server.
void mp_life_end();
