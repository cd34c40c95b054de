// Launch bays of motherships that are not the player's: launches on demand
// against a target, response forces sized by an attacker, and the bays'
// return to service. At most two bay craft of one mothership attack one
// target; further calls point idle bay craft at it instead.
#pragma once

struct dynamic;

// Launches up to count objects from free bays whose class matches the
// non-zero filters; the leader of the launch (or of the craft already
// attacking target), null when none.
dynamic* dynamic_launch_craft(dynamic* d, dynamic* target, int category, int class_index, int count);
// Makes up to that many persons, drones, close air, fighters, cruisers,
// carriers, transports and shuttles of d's bays attack target: idle bay craft
// first, launches for the rest.
void dynamic_launch_response_force(dynamic* d, dynamic* target, int persons, int drones, int close_air, int fighters,
                                   int cruisers, int carriers, int transports, int shuttles);
// Every lost bay is free again at once.
void dynamic_reset_lost_bays(dynamic* d);
