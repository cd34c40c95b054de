// Region moves, gates, hazards, relocation and the power budget: their
// seams in the world, the shell and the controls, and what they need of the
// player object and the multiplayer code.
#pragma once

void install_transit_moves();
