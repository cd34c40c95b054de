// What every drawer of the HUD, the cockpit displays and the pages shares:
// the 640 x 480 layout space scaled to the screen, the palette colours the
// HUD names, the blink phases, the host a display page draws into, the clip
// discipline and the small text helpers.
#pragma once
#include <cstddef>
#include <cstdint>

struct region;

// Layout space: a 640 x 480 value to screen pixels, truncated.
int hud_sx(int v);
int hud_sy(int v);

// Palette indices the HUD names (6-bit components shown as 8-bit RGB).
enum hud_palette : int {
    kPalBlack = 0,
    kPalGreen = 2,         // 0,168,0
    kPalRed = 4,           // 168,0,0
    kPalGrey = 7,          // 168,168,168
    kPalDarkGrey = 8,      // 84,84,84
    kPalBlue = 9,          // 84,84,252
    kPalLightGreen = 10,   // 84,252,84
    kPalPaleYellow = 14,   // 252,252,84
    kPalWhite = 15,        // 252,252,252
    kPalDarkRed = 68,      // 96,0,0
    kPalBrightRed = 79,    // 252,0,0
    kPalYellow = 95,       // 252,252,0
    kPalDarkGreen = 96,    // 0,84,0
    kPalMidGreen = 99,     // 4,124,4
    kPalNavy = 105,        // 24,40,56
    kPalSteelBlue = 111,   // 64,88,144
};
// The palette text call's colour word: text colour low byte, box colour bits 16-23.
constexpr uint32_t hud_text_colours(int text, int box = 0) { return uint32_t(text & 0xff) | uint32_t(box & 0xff) << 16; }

// Blink phases kept by the shell's frame loop: the slow one is 1 in the last
// 150 ms of every 750 ms of the game minute; the fast one 1 in the first
// 200 ms of every 400 ms, held while paused.
int hud_blink_off();
int hud_blink_fast();

// The host a display page draws into, set by each caller before it draws.
enum hud_host : int { kHudHostCockpitTexture = 0, kHudHostAlternate = 1, kHudHostVisionMask = 3 };
extern int hud_draw_context;

// The instrument area's edges in pixels, set each frame by its layout.
struct hud_edges {
    int left = 0, top = 0, right = 0, bottom = 0;
};
extern hud_edges hud_viewport;

// A copy of the 2D clip rectangle. Every drawer that changes the clip saves
// it first and restores it before it returns.
struct clip_record {
    int left = 0, right = 0, top = 0, bottom = 0;
};
void clip_rect_save(clip_record* saved);
void clip_rect_restore(const clip_record& saved);
void clip_full_screen();
void clip_hud_viewport();

// Palette colour `index` moved toward white by 255 - min(amount + 32, 255)
// parts in 255; alpha 255.
void fade_palette_colour(int* r, int* g, int* b, int* alpha, int index, int amount);

// The HUD's colour: the palette index of the player craft's colour scheme
// (its `hud_mode`, 3 unless changed); light green without a craft or with a
// scheme outside the table.
int hud_colour();

// The region the HUD reports on: the watched region in the no-player view,
// else the player craft's.
region* hud_view_region();

// The name without a last 'z' or 'Z', cut to 19 characters; null gives "".
// One shared buffer: valid until the next call.
const char* hud_trim_name(const char* name);

// `label` then the range: below 1000 whole metres, from 1000 kilometres with
// two decimals (one from 10000); a negative range counts as 0.
void hud_format_range(char* out, std::size_t size, const char* label, double value);
// Days, hours and minutes of a span of game minutes: "%03d:%02d:%02d".
void format_game_span(char* out, std::size_t size, int32_t minutes);
// A 16.16 fixed-point value to the nearest integer, halves away from zero.
int fixed_round16(int32_t v);
