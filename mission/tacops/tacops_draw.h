// The tactical operations screen's frame, drawn in place of the normal world
// view: the camera, the held camera keys, the space grid or the planet and
// MZONE maps, the 3D pass, the units and routes, then the panels. Drawing
// refills the pick list the mouse reads.
#pragma once
#include <cstdint>

void tacops_draw(int frame_ms);
// The view mode a planet surface's zoom gives (1 planet map, 2 MZONE map, 3 scene).
int tacops_surface_view_mode(float zoom);
// The palette index of grid line j at map clock t5 (clock / 32); -1 while
// the line is not drawn yet.
int tacops_grid_palette(int j, uint32_t t5);
