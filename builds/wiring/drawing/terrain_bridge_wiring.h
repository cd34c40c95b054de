// Installs the terrain bridge: the engine's start and stop, the surface
// objects, pick and keep-alive marks for movement, craters for combat, the
// local time for the player, and the carrier's probes for transit and combat.
#pragma once

void install_terrain_bridge();
