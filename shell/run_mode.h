// Run-mode flags: set once by the program entry from the command line, read everywhere.
#pragma once

extern bool server_mode;     // this program hosts a multiplayer game (dedicated or with a local player)
extern bool local_player;    // a player sits at this machine
extern bool mp_client;       // this program is a multiplayer client
extern bool console_device;  // "-console": no window, null graphics device
extern bool window_mode;     // "-w": windowed instead of full screen
