// The flight director of a flying craft: the flight-path marker, the ground
// warning chevrons with their alarm, the gun sight or boresight, the gun-ready
// tone and the pitch ladder that rolls with the craft and hangs on the marker.
#pragma once
#include <cstdint>

// The screen point the ladder hangs on (the marker, else the centre).
extern int ladder_origin_x, ladder_origin_y;
// Repeat guard of the ground alarm (ms) and the previous frame's gun-ready value.
extern int32_t ground_alarm_ms;
extern int32_t gun_ready_last;

// Draws the director; the ladder is clipped to the rectangle (pixels).
void hud_draw_flight_director(int left, int top, int right, int bottom);

// One ladder segment in ladder coordinates (x right, y down, origin the
// ladder origin), turned by the roll (c, s in 2.30); dashed in five pieces.
void ladder_line(int x1, int y1, int x2, int y2, int32_t c, int32_t s, bool dashed);
void ladder_label(int x, int y, int32_t c, int32_t s, const char* text);
