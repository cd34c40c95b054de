// Bringing the terrain renderer's device objects up and down with the
// engine, and keeping its site textures and gas layers with the loaded planet.
#pragma once

// Creates the grid buffers, the detail meshes (with the terrain programs and
// the transition maps), reads the gas and coast maps. Once per run of the engine.
void pte2StartRenderer();
void pte2StopRenderer();
// Loads the current planet's textures and gas layers when the planet changed,
// and asks for a rebuild of the grid.
void pte2FollowSite();
// A device reset: the grid's dynamic buffers and the distant mesh go with the
// device and come back after it; the grid is rebuilt into the new buffers.
void pte2ReleaseDeviceObjects();
void pte2RestoreDeviceObjects();
