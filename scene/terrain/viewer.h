// Where the terrain engine's viewer stands (tile, cell, site position), the
// ground height under a point, the height-map accessors and the frame clock.
#pragma once
#include <cstdint>

// Places the viewer at a planet position: a small move shifts it inside its
// tile, a jump of 19200 units or more (or a pending rebuild) re-centres.
void pte2SetViewer(double x, double y, double z);
void pte2MoveViewer(float dx, float dy, float dz);

// Ground height at a position inside the viewer's tile.
float pte2GroundHeight(float x, float z);
// Ground height under a planet position, answered from the loaded cells.
float pte2GroundHeightAtWorld(double x, double z);
// Corner height of a cell of the grid; indices from -256 to 511 wrap.
float pte2CellHeight(int column, int row);
uint8_t pte2SiteHeightByte(int x, int z);
uint8_t pte2PlanetHeightByte(int x, int z);
// Planet-wide height from the planet height map, interpolated.
float pte2PlanetHeight(double x, double z);
void pte2NegateHeightMaps();
// Clamps *value into low..high; without the clamp flag wraps it once instead.
void pte2Clamp(int low, int high, int* value, bool clamp);
void pte2SetFrameTime(int time);
