// One session of the game, frame by frame: world steps, the front end between
// flights, restarts, drawing, commands and the frame clock.
#pragma once
#include <cstdint>

inline constexpr int kScreenInFlight = 20;
inline constexpr int kScreenDebriefing = 17;
inline constexpr int kScreenNewGame = 27;
inline constexpr int kScreenProfiles = 26;
inline constexpr int kScreenQuit = 99;

extern int16_t screen_id;
extern int16_t next_screen_id;
extern char debrief_reason[32];
extern int session_result;  // 0 running, 1 quit, 2 menu, 3 menu without saving, 4 a client's menu

void set_game_state(int state, const char* reason, int next);

// Runs one session; returns its result (1-4).
int session_loop();

// Scan codes of the time-skip keys.
inline constexpr int kScanT = 0x14, kScanLeftShift = 0x2A, kScanCtrl = 0x1D, kScanAlt = 0x38;
// With T and left Shift held: 5 game ticks of time (50 with Ctrl) pass at
// once, or 5 (50) game minutes with Alt. Only with the debug keys on.
void time_skip_keys();
// After a flight frame: the debriefing when the player's craft is lost, the
// commander dead, the situation lost or the mission over; the hazards and the radar ping.
void end_of_flight_checks();

// A multiplayer client behind front-end screens: a world step and the
// multiplayer update whenever a fixed step's time has passed.
void mp_keepalive_step();
// pump_messages, then mp_keepalive_step (front-end screen loops).
void pump_and_tick();

// The world steps of one frame: a dedicated server's fixed steps (at most 5,
// the rest of the backlog dropped), otherwise one step of the time since the
// last one. Returns the number of steps taken.
int session_simulate();
