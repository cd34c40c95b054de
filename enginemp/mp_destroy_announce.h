// The server's chat line when an object is destroyed: a player's craft, a
// station a player was docked at, or any object with a known killer.
#pragma once

struct dynamic;

void mp_announce_destruction(const dynamic& d, const dynamic* killer);
