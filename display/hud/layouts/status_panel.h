// The ship status panel: a line per system and per craft-and-crew group of
// the station's cockpit zones, with a bar or, while the pointer rests on the
// zone, a detail box; a fighter's status icons and command buttons; the
// carrier's bay strips; the clock and career block. Drawn in view 6 only.
#pragma once
#include <cstdint>

struct placement;
struct region;

void hud_draw_status_panel(const placement& camera, region* r);
// ARGB with alpha 0x80, red through yellow to green over 0-255.
uint32_t hud_status_ramp(int value);
void hud_status_icon(int x, int y, const char* large, int a, const char* small, int b);
// The squares of a carrier bay strip: at most 15 of the class's slots.
int hud_bay_strip_squares(int slots);
