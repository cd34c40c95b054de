// Text of the 2D layer in seven fixed fonts, made on first use. Text colours
// are 0x00BBGGRR words (red in the low byte).
#pragma once
#include <cstdint>

#include "engine/gfx/gfx_types.h"

// Diagnostic menu switch "|Disable Font Display ~" (0 off): no text is drawn.
extern uint8_t diag_disable_font_display;

inline constexpr int kG2dFontCount = 7;
struct g2d_font_slot {
    int32_t id = 0;
    bool created = false;
};
extern g2d_font_slot g2d_fonts[kG2dFontCount];

// Text placement flags: bits 0-1 vertical (1 centred on y, 2 y is the bottom),
// bits 2-3 horizontal (1 x is the right edge, 2 centred on x), 0x100 a box
// behind the text in the box colour.
enum : int { g2d_text_vcentre = 1, g2d_text_bottom = 2, g2d_text_right = 4, g2d_text_hcentre = 8, g2d_text_boxed = 0x100 };

// What a described font (0-5) is made from on a screen that many pixels
// high: the face given to the device and the description (font 6 is made
// from a face and points alone).
struct g2d_font_spec {
    const char* face = nullptr;
    GfxLogFont description;
};
g2d_font_spec g2d_font_description(int font, int screen_height);
void g2d_create_font(int font);
void g2d_text(const char* text, int x, int y, int flags, int font, uint32_t colour, uint32_t box_colour, bool clip,
              bool shadow);
// Word-wrapped between left and right from top; the bottom does not stop it.
// The height drawn in pixels (0 when nothing was drawn).
int g2d_text_box(const char* text, int left, int top, int right, int bottom, int flags, int font, uint32_t colour,
                 uint32_t box_colour, bool clip);
// Palette colours: the pair's low byte is the text colour, bits 16-23 the box colour.
void g2d_text_pal(const char* text, int x, int y, int flags, int font, uint32_t colour_pair, bool clip);
int g2d_text_box_pal(const char* text, int left, int top, int right, int bottom, int flags, int font,
                     uint32_t colour_pair, bool clip);
int g2d_text_width(int font, const char* text);
// The device's height of the text in the font (its lines and a pixel below them).
int g2d_text_height(int font, const char* text);
// Deletes every created font (2D shut-down).
void g2d_fonts_release();
