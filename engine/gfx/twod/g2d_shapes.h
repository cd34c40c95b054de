// Screen-pixel shapes of the HUD, cockpit displays, menus and screens: lines,
// outlines, filled shapes, markers, circles, whole-screen tints and flashes
// and the screen clear. Palette colours index the shell's live palette;
// ARGB colours are 0xAARRGGBB.
#pragma once
#include <cstdint>

// The HUD's screen flash: colour 0xRRGGBBAA and the milliseconds left (at most 500).
extern uint32_t screen_flash_colour;
extern int32_t screen_flash_ms;
// HUD switch: markers outside their range are left out rather than clamped.
extern uint8_t marker_skip_out_of_range;

// A corner of the fill functions: row, column and a depth tag.
struct g2d_corner {
    int32_t y = 0, x = 0, tag = 0;
};

void g2d_line(int x1, int y1, int x2, int y2, int colour, bool clip);
void g2d_line_argb(int x1, int y1, int x2, int y2, uint32_t argb, bool clip);
void g2d_point(int x, int y, int colour);
void g2d_hline(int x1, int x2, int y, int colour);
void g2d_rect(int x1, int y1, int x2, int y2, int colour, bool clip);
void g2d_bracket_box(int x1, int y1, int x2, int y2, int colour, bool clip);
void g2d_nop(int, int, int, int, const char*, const char*);

void g2d_fill_rect(int left, int right, int top, int bottom, uint32_t argb);
void g2d_fill_box(int x1, int y1, int x2, int y2, uint32_t argb, bool clip);
void g2d_fill_triangle(uint32_t argb, const g2d_corner& c1, const g2d_corner& c2, const g2d_corner& c3);
void g2d_fill_quad(uint32_t argb, const g2d_corner& c1, const g2d_corner& c2, const g2d_corner& c3,
                   const g2d_corner& c4);
void g2d_fill_fan5(uint32_t argb, const g2d_corner& c1, const g2d_corner& c2, const g2d_corner& c3,
                   const g2d_corner& c4, const g2d_corner& c5);
void g2d_fill_rect_bevel(int left, int top, int right, int bottom, int corner, uint32_t argb);
void g2d_fill_rect_bevel_alpha(int left, int top, int right, int bottom, int corner, uint32_t argb);
void g2d_fill_circle(int cx, int cy, int r, int colour, int alpha);
void g2d_circle(int cx, int cy, int r, int colour, int alpha);

void g2d_marker_down(int x, int y, int minimum, int maximum, int colour, int size);
void g2d_marker_up(int x, int y, int minimum, int maximum, int colour, int size);
void g2d_marker_right(int x, int y, int minimum, int maximum, int colour, int size, bool clip);
void g2d_marker_left(int x, int y, int minimum, int maximum, int colour, int size, bool clip);

void g2d_screen_tint(int grey);
void g2d_screen_flash_white(int alpha);
void g2d_screen_flash_red(int alpha);
void g2d_flash_overlay();
// Clears colour, depth and stencil; the colour follows the running screen flash.
void g2d_clear_screen();
