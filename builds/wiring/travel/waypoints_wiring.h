// Installs the AI's waypoint records and visitor lists into the world: the
// restart clears and relabels the routes, the world reset frees the visitor
// lists, objects leaving play leave the routes as points, and the tactics,
// orders and losses reach the records.
#pragma once

void install_waypoints();
