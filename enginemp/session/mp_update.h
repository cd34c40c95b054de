// The per-frame multiplayer update of the dedicated server and of a client:
// the session's traffic taken in and handed on, and what this machine owns
// sent out.
#pragma once
#include <cstdint>

// False only on a client whose server has gone (after the disconnection notice).
bool mp_update(int elapsed_ms);
bool mp_update_server(int elapsed_ms);
bool mp_update_client(int elapsed_ms);
// A dedicated server's wait after each frame's update: on the network, up to
// its next step or the next object report due, whichever comes first.
void mp_server_rest();
// How long that wait lasts, in ms, from now.
int32_t mp_server_rest_ms();
// Shortest rest for a report that falls due: the reports due within it go
// together, so a region of thousands of objects does not wake the server for
// each one.
inline constexpr int32_t kServerRestMinMs = 4;

// A client's notice that its server has gone; installed by the client session.
extern void (*mp_server_lost_notice)();
