// What the display pages share: the computer reading that decides whether a
// page shows, the static over a poor page, the focus fill and the language
// texts.
#pragma once
#include <cstdint>

struct player_ship;

// Reading of a computer system of integrity 0-100: -1 when it fails (the
// integrity is below a fresh random number modulo 15 plus 10), else the
// integrity. A reading under 90 puts static over the page.
int display_reading(int integrity);
inline constexpr int kReadingFailed = -1;

// Static: random grey dots over the rectangle.
void g2d_noise_rect(int left, int top, int right, int bottom);

// The fill behind a lower display: stronger while it has the key focus.
void display_focus_fill(int left, int top, int right, int bottom, bool focused);

// The craft may feed the display from power channel `channel` (5 units).
bool display_powered(player_ship* craft, int channel);

// "MALFUNCTION" centred in the rectangle.
void display_malfunction(int left, int top, int right, int bottom);

// The language text of a key (the key itself when missing).
const char* page_text(const char* key);

// The craft is disrupted (bit 7 of its disruption byte) or cloaking (bit
// 0x20 of its display interference): static over its displays.
bool display_interfered(const player_ship* craft);

// A layout size: scaled on the screen, plain in a cockpit texture.
int page_sx(int v);
int page_sy(int v);

// The mouse pointer is inside a display drawn on the screen (never one drawn
// into a cockpit texture). While it is, a map keeps where it drew each
// contact, so that a click or a tool tip over the display finds it.
bool display_under_mouse(int left, int top, int right, int bottom);
