// Installs the terrain renderer: the surface scene pass of the 3D world pass,
// its quality settings when the engine starts and when the options are
// applied, and its device objects released with the engine and across a
// device reset.
#pragma once

void install_terrain_render();
