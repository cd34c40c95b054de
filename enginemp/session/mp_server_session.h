// The dedicated server's session: the world set up without a player, the
// networking session started by the first update, the session loop, and the
// shut-down of multiplayer on either side.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

// When the networking session started (C time); 0 before.
extern time_t mp_server_start_time;
// The dedicated server's whole session; returns when it ends.
void mp_server_main();
// Starts the networking session; run by the server's update while there is no channel.
void mp_server_start();
// A new channel without a session: the server hosts on it, a client joins with it.
void mp_create_session();
// Polls once, lets a second pass for the last messages, drops every peer and deletes the channel.
void mp_close_session();
// Ends multiplayer: advertising stops, a server logs its running time, the channel closes.
void mp_shutdown();
// The local date and time as ctime writes them, without the line end; one
// buffer that each call overwrites.
const char* mp_timestamp();
// "Server active for %d Days %d Hours,%d Minutes,%d Seconds\n" of a running time.
std::string mp_active_time_line(int64_t seconds);
