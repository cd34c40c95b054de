// The terrain map window: the cell grid's colours round the viewer (one
// texel a cell, the viewer's cell at the middle), drawn one texel a pixel
// into a screen rectangle of the HUD.
#pragma once

// Draws the map centred in the rectangle, cut to 127 pixels either side of
// its centre; nothing while no planet is loaded.
void pte_draw_terrain_map(int left, int top, int right, int bottom);
