// The 256 x 256 cell grid round the viewer: a ring buffer in both directions
// whose cells (corner height, ground texture, tile and colour) are built from
// the site and planet height maps, the climate of their latitude and the
// craters; and the terrain map and land mask images of the window.
#pragma once

// Re-centres the window on the viewer's cell (a, b) and site position
// (sx, sz), building only the columns and rows that came into view.
void pte2UpdateGrid(int a, int b, int sx, int sz);
void pte2BuildCell(int x, int z, int sx, int sz);
// Colour 0x00RRGGBB of the cell being built: the tint shaded by its slope
// or its water depth.
int pte2CellColour(int sx, int sz, int slope_factor, float height);
// The 3 x 3 cells centred on (x, z) lie flat at height y.
void pte2FlattenCell(int x, int z, float y);
// The ground's share of a terrain rebuild: the grid follows the viewer, the
// scenes are stamped into it and the rebuild flags clear.
void pte2UpdateGround();
