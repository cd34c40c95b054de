// The LOGISTIX computer (front-end id 18): the carrier's systems, power and
// cargo. Pages: 1 systems (the unit's systems with their repairs, the
// engineers, radiation and the service of a whole craft at a dock), 2 cargo,
// 3 power, 99 the craft's weapons. Every change is written at once into the
// player object.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/hot_zones.h"
#include "frontend/screen_kit.h"

class AssetClass;
struct system_record;
struct system_def;

// The top of the page tabs along the bottom of every page.
inline constexpr int kLogistixTabsTop = 686;

struct logistix_state_t {
    bool docked = false;
    int32_t selected_system = -1;  // offset within the selected unit
    int32_t selected_row = -1;     // screen row 0-17
    int32_t unit_scroll = 0;       // 0, 4, 8, 12
    int32_t shown_group = -1;
    int32_t component_page = 0;
    int32_t engineer_page = 0;     // 0, 10 or 20
    // Cargo and craft pages.
    bool craft_page = false;
    int16_t category = 0;
    int16_t first_row = 0;
    int32_t item_row = -1;
    int16_t quantity = 0;
    std::vector<int> craft_list;
};
extern logistix_state_t logistix;

// The frame.
int logistix_open();
int logistix_systems_page();
int logistix_cargo_page(bool redraw_only);
int logistix_craft_page();
int logistix_power_page();
bool logistix_lock_to_craft();
// The tabs the vessel kind offers (1-3), and whether the craft page is.
int logistix_tab_count();
bool logistix_craft_page_offered();
void logistix_draw_tab_covers();

// Shared bitmaps of the pages: the repair panels' five pairs, the back and
// forward arrows, the gauges.
const MenuBitmap* logistix_panel_button(int pair, bool active);
const MenuBitmap* logistix_back_arrow();
void logistix_gauge(int y, int x, int percent);
const MenuBitmap* logistix_service_craft_button();
// Loads (or only frees) the pages' shared bitmaps.
void logistix_page_bitmaps(bool load);

// Systems page.
int32_t logistix_draw_system_status(HotZone zone);
void logistix_show_unit_status();
void logistix_draw_craft_status();
int32_t logistix_select_component(HotZone zone);
void logistix_draw_component_row(int offset, int row, bool selected);
void logistix_draw_se_assignments();
int32_t logistix_show_se_page(HotZone zone);
int32_t logistix_clear_radiation(HotZone zone);
int32_t logistix_service_craft(HotZone zone);
void logistix_clear_detail();
// The selected component: first of the selected unit + selected system; -1 none.
int logistix_selected_component();
// The system name shown in the list ("%s [%s]" for the upgradeable ones).
const char* logistix_component_name(int component, int row);

// Repairs and services of a component c (0-736).
system_record* logistix_record(int c);
const system_def* logistix_row(int c);
// Part 0 of the row as an item: the installed module for 990-993; -1 none.
int logistix_unit_item(int c);
// A part's count on hand: the market's while docked, else the inventory's.
int logistix_parts_on_hand(int item);
void logistix_draw_repair_schedule(int c, int flags);
int32_t logistix_schedule_page(HotZone zone);
int32_t logistix_schedule_service(HotZone zone);
void logistix_draw_repair_status(int c, bool values_only);
int32_t logistix_set_engineers(HotZone zone);
int32_t logistix_module_list_clicked(HotZone zone);
void logistix_draw_module_list(int c);
int32_t logistix_install_module(HotZone zone);
bool logistix_can_repair(int c);
bool logistix_can_replace(int c);
bool logistix_has_spare_module(int c);
bool logistix_free_service();

// The docked service of a component: what it takes and what it costs.
struct docked_quote {
    bool replace_listed = false;  // a unit is needed: part 0 real, need[0] set
    int32_t replace_stock = 0;
    int64_t replace_cost = 0;     // cost3
    int replace_half_hours = 0;   // R
    bool repair_listed = false;   // the row has parts besides the unit
    int have = 0, missing = 0;
    int64_t parts_cost = 0;
    bool repair_offered = false;  // have or nothing missing
    int64_t repair_time = 0;      // hundredths of hours
    int64_t repair_cost = 0;      // cost2
    int repair_result = 0;        // the integrity after it
};
docked_quote logistix_docked_quote(int c);
// The panel's times: half hours as "%d.%d HRS", hundredths as "%ld.%ld HRS".
std::string logistix_half_hours_text(int half_hours);
std::string logistix_hundredths_text(int64_t hundredths);
void logistix_draw_component_detail(int c);
int32_t logistix_service_clicked(HotZone zone);
// Kind 2 repair, 3 replace. False when it was not performed: nothing at
// the market to do it with, or a charge the credits cannot pay.
bool logistix_perform_service(int c, int kind);

// Power page.
void logistix_draw_power_levels(bool values_only);
void logistix_draw_mineral_levels();
void logistix_draw_power_channel(int channel, int allocation);
int32_t logistix_power_up(HotZone zone);
int32_t logistix_power_down(HotZone zone);
// The consumers the page shows: the class's list, at most the 19 channels.
int logistix_power_consumers();
// A gauge percentage of an allocation; 0 for a maximum of 0.
int logistix_power_percent(int allocation, int maximum);

// Cargo and craft pages.
int logistix_item_at(int row);
int logistix_item_count(int item);
int logistix_bay_share(int bay);
int logistix_bay_free(int bay);
void logistix_draw_craft_inventory(int extra, int highlighted);
int32_t logistix_select_category(HotZone zone);
int32_t logistix_item_clicked(HotZone zone);
int32_t logistix_move_item(HotZone zone);
int32_t logistix_load_weapon(HotZone zone);
int32_t logistix_order_clicked(HotZone zone);
void logistix_draw_cargo_pods();

// Tests: the computer's state back to its start.
void logistix_reset();
