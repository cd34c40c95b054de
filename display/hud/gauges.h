// Bar gauges of the HUD, the status panel, the display pages and the
// loading and crew screens: colour ramps per style, solid and tick forms,
// horizontal and vertical. Screen pixel coordinates; untextured 2D.
#pragma once
#include <cstdint>

inline constexpr int kGaugeRampSize = 21;  // entry i stands for i x 5 percent
enum gauge_style : int { kGaugeGrey = 0, kGaugeTraffic = 1 };  // grey; red to yellow to green
// Both ramps as packed ARGB, filled on first use.
extern uint32_t gauge_ramps[2][kGaugeRampSize];
void gauge_ramps_init();

// A horizontal gauge filled from x0 toward x1 to percent (0-100) of the span,
// with the number (or text) beside the fill when show_number is set. The
// tick form is drawn when solid is clear or ticks is set.
void hud_draw_bar(int x0, int y0, int x1, int y1, int percent, int number, int style, bool ticks, bool show_number,
                  const char* text, bool solid);
void hud_draw_tick_bar(int x0, int y0, int x1, int y1, int percent, int number, int style, bool ticks,
                       bool show_number, const char* text, bool solid);
// A vertical gauge filled upward from y_bottom, its number at the fill's top.
void hud_draw_vgauge(int x0, int y_bottom, int x1, int y_top, int percent, int number, int style, bool solid);
