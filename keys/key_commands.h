// The key commands of a frame in flight: the on-foot handler for the
// player's person, the flight handler for any craft.
#pragma once

void key_commands();
// Every key command's state back to its start (a new program run or test).
void key_commands_reset();
