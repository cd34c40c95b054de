// The orders, carried stock, capture and the area orders (patrol, mines,
// sweep) installed into the seams that wait for them, with the player
// object's stores and mine slots that they reach through the orders' seams.
#pragma once

void install_fleet_orders();
