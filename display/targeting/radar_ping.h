// The pulse radar's ping while a strike weapon falls on the player's craft:
// the nearer the weapon, the faster the beeps.
#pragma once

// Once a frame after the flight checks: counts the ping down by the frame's
// milliseconds and, at 0 with a weapon within 50 km, beeps and starts the
// next count at distance / 25 + 50 ms. Only in a craft whose radar runs in
// pulse mode (2 or 3), outside the external and tactical views.
void radar_ping(int frame_ms);
// The milliseconds to the next ping (tests and the world reset).
int radar_ping_countdown();
void radar_ping_reset();
