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
// The frame shown when the view lost its link to the region: static noise.
void tacops_link_lost();
// Static noise in palette 255 over a quarter of the rows, in alternate runs
// of random length whose points follow the bits of the word table (from a
// random start); the number of points set.
int tacops_noise(const uint16_t* words, int words_count, int width, int height);
