// The once-a-frame command handler of a player in a craft: the pad's stick,
// hat and rumble, the bound commands with their press and release edges,
// then the key queue through the text entry, the tactical screen and the
// key tables.
#pragma once

void process_keys();
// Bound command indices of the per-frame flags.
enum : int {
    kFlagMissile, kFlagCycle, kFlagStickViews, kFlagMoveMode, kFlagJammer, kFlagNext, kFlagPrevious, kFlagSelect,
};
// One bound command of the flight table (the command reading of a frame).
void flight_command(int code);
// The flags' edges of the frame, then the flags kept as the previous ones.
void command_edges();
// The game keys shared by the flight and on-foot loops; true when handled,
// *end when the frame's keys end.
bool game_key(int code, bool* end);
// The debug keys of the craft; true for every key of their table, acting or not.
bool debug_key(int code, bool* end);
// The debug damage from the player's craft: to the watched object, else the
// target, else the craft itself.
void debug_hit(int damage, const char* cause);
