// What each side sends of its own in a multiplayer update: the server its
// shots, impacts, clock beats, environments and every object's reports; a
// client its player's state, its own objects, shots and impacts.
#pragma once

void mp_server_sends();
void mp_client_sends();
// A new session: the client's observed region is sent afresh.
void mp_client_sends_reset();
