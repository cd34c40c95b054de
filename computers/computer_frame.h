// What the ship computers share: where the ship is docked, what the player is
// in, the ship condition line, the hover highlight, the colour rules, the bar
// gauge, the category buttons, the finances line and the refusal of a
// destroyed computer. Positions are the screen kit's (y, x) on 1024 x 768.
#pragma once
#include <cstdint>

#include "frontend/screen_kit.h"

struct HotZone;

// Colours (ARGB).
inline constexpr uint32_t kLabelGrey = 0xffaaaaaa;
inline constexpr uint32_t kValueGreen = 0xff55ff55;
inline constexpr uint32_t kGoodGreen = 0xff00aa00;
inline constexpr uint32_t kCautionYellow = 0xffffff00;
inline constexpr uint32_t kBadRed = 0xffaa0000;
inline constexpr uint32_t kDarkGrey = 0xff5a5f64;

// Carrier systems the computers test by number.
inline constexpr int kSysMainComputer = 3;
inline constexpr int kSysTransporterRoom = 6;
inline constexpr int kSysTacticalComputer = 12;
inline constexpr int kSysLogistixComputer = 15;
inline constexpr int kSysCloningModule = 23;
inline constexpr int kSysFirstFcBay = 34;
inline constexpr int kSysShuttleLaunchBay = 58;

// 0 not docked (or docked somewhere unknown), 1 headquarters (or no player
// object), 2 a planet of the star chart, 3 one of its stations or bases.
int at_headquarters();
// 0 carrier (or none), 1 interceptor, 2 shuttle, 3 ATV, 4 anything else.
int player_vessel_kind();

void logistix_draw_condition(int y, int x);
int ui_highlight_zone(const HotZone* zone);
void ui_highlight_box(int y1, int x1, int y2, int x2, bool on);
int ui_refresh_tick();
int texture_brighten(const MenuBitmap* bitmap);
// One pixel brightened by 1.5: 16-bit 5-6-5 (green's low bit dropped), and
// the first three bytes of a 24- or 32-bit pixel.
uint16_t brighten_pixel_565(uint16_t pixel);
void brighten_pixel_bytes(uint8_t* pixel);
int int_midpoint(int a, int b);
uint32_t ratio_colour(double value, double full);
uint32_t logistix_status_colour(int status, int integrity);
uint32_t logistix_parts_colour(int needed, int available);
void computer_draw_gauge(const MenuBitmap* frame, const MenuBitmap* fill, int y, int x, int percent);
// The fill width the gauge shows: at least 4 pixels.
int gauge_fill_width(int fill_width, int percent);
void computer_load_buttons();
void computer_free_buttons();
// Category button i (0-7), lit or plain.
const MenuBitmap* computer_button(int category, bool lit);
void logistix_draw_finances();

// A carrier system record below 15 integrity.
bool carrier_system_down(int system);
// True when an undocked ship's computer (its own system record, or the main
// computer) is down: the computer refuses to open.
bool computer_refused(int own_system);

// The TRADCOM short message: the text of a language key (or the text
// itself) in grey in the default font, as a tool-tip centred on x 172 at y 413.
void tradcom_notice(const char* key);

// Tests: the highlight state and the buttons back to their start.
void computer_frame_reset();
