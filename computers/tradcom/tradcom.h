// The TRADCOM computer (front-end id 9): the trade page, a market list of one
// item category with buy, sell and hire buttons against the current market,
// and the information page on the star system, its empire and the place
// where the ship is docked. Opening it first runs the customs inspection.
#pragma once
#include <cstdint>

#include "frontend/hot_zones.h"

// The first item type of each category, and the end.
inline constexpr int kCategoryStart[9] = {0, 42, 83, 95, 257, 416, 435, 445, 461};
inline constexpr int kPersonnelCategory = 7;
inline constexpr int kFirstHire = 455, kLastHire = 458;
inline constexpr int kFirstContraband = 416, kLastContraband = 434;

int tradcom_open();

// The units of a count that do not fit where the player trades (0: all fit).
int tradcom_room_short(int item, int16_t count);
// The units the player can sell.
int tradcom_held_for_sale(int item);
// Moves bought (positive) or sold (negative) units in or out.
void tradcom_store(int item, int count);
// The fraction of the market price paid for a sale.
double tradcom_sell_factor(int item);
// One unit bought or sold at the current market: null when done, else the
// language key of the refusal. Hiring uses the buy with the personnel page's texts.
const char* tradcom_buy_one(int item);
const char* tradcom_sell_one(int item);
// Per item type the units built into the carrier's and its craft's systems.
extern uint16_t tradcom_installed[462];
void tradcom_count_installed();
// The customs inspection; the number of findings. The confiscation alone,
// without the violation and its box.
int tradcom_customs_inspection();
int tradcom_confiscate();
// The storage line's key of an item.
const char* tradcom_storage_key(int item);

// The page state: category and list range, the item whose detail is shown.
extern int16_t tradcom_category;
extern int16_t tradcom_list_start;
extern int16_t tradcom_list_end;
extern int32_t tradcom_detail_item;

void tradcom_draw_item_list(int category, bool full);
void tradcom_draw_row(int row, bool partial);
void tradcom_draw_item_detail(int item);
void tradcom_draw_bay_gauges();
void tradcom_draw_location_info();
// The location row (station or base) of the current star system named by
// the docked-at name: case-sensitive for customs, else without case. Sets
// *in_second when it is found in the second list.
const struct planet_row* tradcom_docked_row(bool exact, bool* in_second);

int32_t tradcom_page_switch(HotZone zone);
int32_t tradcom_pick_category(HotZone zone);
int32_t tradcom_scroll(HotZone zone);
int32_t tradcom_row_hover(HotZone zone);
int32_t tradcom_buy(HotZone zone);
int32_t tradcom_sell(HotZone zone);

// Tests: the page state back to its start.
void tradcom_reset();
