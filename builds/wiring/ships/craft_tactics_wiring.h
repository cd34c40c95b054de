// Installs the craft tactics of waypoints, orbits, landings, stops, team
// drops, beams and walking into the craft tactics step, with what they need
// of the waypoint records and the player's crew.
#pragma once

void install_craft_tactics();
