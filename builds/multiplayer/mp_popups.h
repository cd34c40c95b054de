// The multiplayer client's pop-ups shown by the in-game menus: the named
// boxes of the connection, the one-line messages, the password prompt, the
// pump that answers them, the one-frame list of players, and the box that
// a lost server opens in flight.
#pragma once

void install_mp_popups();
