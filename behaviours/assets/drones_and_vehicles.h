// The drone and the ground vehicle each of the player's shuttles carries: put
// down or launched once the shuttle stands on a planet surface, and taken
// back aboard later. Every command answers with a crew message.
#pragma once

struct dynamic;

// Launches the shuttle's ground vehicle.
void dynamic_deploy_vehicle(dynamic* shuttle);
// Puts the shuttle's drone down beside it.
void dynamic_deploy_drone(dynamic* shuttle);
// Takes a deployed drone (0-15, or -1 for the first in the shuttle's region) aboard.
void dynamic_retrieve_drone(dynamic* shuttle, int drone);
// Takes a ground vehicle (0-15, or -1 for the first out in the shuttle's region) aboard.
void dynamic_retrieve_vehicle(dynamic* shuttle, int vehicle);
