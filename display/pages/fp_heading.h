// The compass heading of the flown craft or of the player on foot, with
// markers for where to go on an invisible line below it (32 pixels for 10
// degrees), and the small moving map of the surroundings in a corner.
#pragma once
#include <cstdint>

struct vec3d;

// The degree shown for a signed 16-bit heading (0x10000 a turn), rounded to
// the nearest degree: 0-359.
int heading_degrees(int32_t heading);

// x, y the top centre; w the half width of the marker line.
void fp_hud_draw(int x, int y, int w, int32_t heading);
// One marker; with `directed` its x follows the direction (in the flown
// object's axes) and it blinks at the end of the line when beyond it.
void fp_tape_marker(int x, int y, int w, int line_height, int spacing, int kind, const vec3d& direction,
                    bool directed);
// Horizontal offset of a direction on the marker line: 1820 angle units a
// spacing; a direction behind is pinned to the end of its side.
int fp_tape_offset(const vec3d& direction, int spacing);

// The map centred at (cx, cy) with half sizes a and b.
void fp_map_draw(int cx, int cy, int a, int b, int32_t heading, uint32_t map_colour);
// The bearing (1/65536 turn, screen angle) of a map caret for a direction
// in the flown object's axes: forward is the top of the map (0xc000), to
// the right 0, behind the bottom (0x4000); -1 for no horizontal direction.
int fp_caret_bearing(const vec3d& direction);
// Map range in metres by the zoom setting.
int fp_map_range(int zoom);
// The map filter lets an object class category through.
bool fp_map_filter_passes(int filter, int category);
