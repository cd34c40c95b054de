// The TACTICAL computer (front-end id 19): its frame and four pages, 1
// loadout (the selection strip with the weapons, probes and mines of the
// carrier and its craft, the transporter's, shuttles' and ATVs' crew and
// cargo, the drones), 2 launch, 3 crew, 4 medibay. Every change is written
// at once into the player object.
#pragma once
#include <cstdint>

#include "frontend/hot_zones.h"
#include "frontend/screen_kit.h"

// Spare craft items, and the inventory's medical supplies.
inline constexpr int kSpareFighter = 168, kSpareShuttle = 225, kSpareAtv = 98, kSpareDrone = 188;
inline constexpr int kMedipak = 25, kNutripak = 26, kVacpak = 38;

// The computer.
int tactical_open();
int tactical_loadout_page();
int tactical_launch_page();
int tactical_crew_page();
int tactical_medibay_page();
// The computer font, made when the computer opens.
const MenuFont* tactical_font();

// Loadout state, program-wide.
extern int32_t tactical_store_type;   // 0 weapons, 1 probes, 2 mines
extern int32_t tactical_unit_offset;  // first craft button shown: 0, 4, 8, 12
struct stock_range {
    int first = 257, last = 282, first_shown = 257;
};
extern stock_range tactical_stock;
extern int32_t tactical_highlighted_item;
extern int32_t tactical_loaded_counts[30];

// Slots of the selected store or unit: group 0 takes the store type as its unit.
void tactical_set_stock_range(int store_type);
void tactical_count_loaded(int group, int unit);
int tactical_slot_count(int group, int unit);
int tactical_first_free_slot(int group, int unit);
int tactical_find_loaded_slot(int group, int unit, int item);
void tactical_put_item(int group, int unit, int slot, int item);
int tactical_take_item(int group, int unit, int slot);
int tactical_free_slot_count(int group, int unit);
// Load or unload one of the stock row's item into the selection; the
// notices of a refusal.
void tactical_load_one(int item);
void tactical_unload_one(int item);
int carrier_bay_capacity(int bay);
bool fc_bay_available();
// 0 usable, 1 the loss panel was shown, 2 not in the carrier.
int tactical_replace_unit(int group, int unit, int function_id);
void tactical_replace_selected();
void tactical_replace_drone_unit(int drone);
// The strip row the carrier's class text chooses: 2, or 9 ("unarmed
// transport"), or 10 ("armed transport").
int tactical_carrier_strip_row();

void tactical_draw_weapon_slots(int keep, int item);
void tactical_draw_stock(bool with_header);
void tactical_draw_stock_row(int row, bool editable);
int32_t tactical_show_kind_strip(HotZone zone);
int32_t tactical_pick_function(HotZone zone);
void tactical_clear_work_area();
// The roster, none and cargo buttons of the strip's panels: loaded with the page, freed after it.
void tactical_panel_images(bool load);
void craft_buttons_load(int flag);
const MenuBitmap* craft_button(int craft, bool lit);  // craft 1-16

// Crew, cargo and drone panels of the strip.
struct unit_crew_list {
    uint8_t entries[20];
    int capacity = 0;
    int16_t duty = 0;
};
extern unit_crew_list tactical_unit_crew;
extern int32_t tactical_crew_group_shown;
extern int32_t tactical_crew_first_shown;
void tactical_collect_unit_crew(int group, int unit);
void tactical_draw_crew_list(int group, bool reset);
bool crew_may_leave_duty(int position);
// Add or remove the person at position (in the group shown) on the selected unit.
void tactical_add_crew_at(int position);
void tactical_remove_crew_at(int position);
int cargo_held_count(int group, int unit, int item);
bool selected_holds_cargo();
bool cargo_return_all(int group, int unit);
void tactical_cargo_load(int item);
void tactical_cargo_unload(int item);
void tactical_unload_all_cargo();
void tactical_draw_cargo(int category, bool reset);
void tactical_draw_cargo_bay(int keep, int item);
void tactical_draw_carried_craft();
// Entry 0 none, k the craft k - 1: what the carried-craft menus do.
void tactical_choose_carried_atv(int entry);
void tactical_choose_carried_drone(int entry);
int drone_carrier_shuttle(int drone);
void tactical_draw_drone(int drone);
void tactical_empty_drone_cargo(int drone, bool unload);
extern int32_t tactical_drone_shown;

// Crew page.
inline constexpr int kCrewGroupFirst[9] = {0, 9, 17, 37, 57, 77, 117, 157, 197};
int crew_group_of(int crew_index);
int crew_index_in_group(int crew_index);
extern int32_t crew_station_page_shown;  // 1-8
extern int32_t crew_column_mode;         // 0 assignment, 1 location, 2 inventory
int next_valid_duty(int crew_index, int duty, int direction);
// The duty pop-up's entries for a person, in ascending code order.
struct duty_entry {
    int duty;
    char text[64];
};
int tactical_duty_choices(int crew_index, duty_entry* out, int capacity);
void tactical_crew_station_page(int page);
void crew_portraits_load(int flag);
const MenuBitmap* crew_portrait(int key);  // 0-8 officers, 9-16 pilots
const char* commander_portrait_file();

// Launch page.
int fc_mission_step(int fighter, int step);
int sc_mission_step(int shuttle, int step);
int oc_mission_step(int vehicle, int step);
int fe_present_count();
int fc_fe_count(int fighter);
void launch_assign_fe(int fighter, int step);
void launch_seat_pilot(int fighter, int pilot_slot, bool copilot);
const char* launch_pilot_duty_text(int pilot_slot);
bool craft_lost(int group, int unit);
void tactical_draw_flight_status();

// Medibay.
extern int32_t medibay_patient_count;
extern uint8_t medibay_patients[197];
void medibay_collect_patients();
bool medical_officer_on_duty();
bool medibay_can_heal(int crew_index);
bool medibay_can_clone(int crew_index);
bool medibay_can_release(int crew_index);
bool medibay_can_cure(int crew_index);
// Treatment 0 heal, 1 clone, 2 release, 3 cure, when still allowed.
void medibay_apply(int crew_index, int treatment);

// Tests: the computer's program-wide state back to its start.
void tactical_reset();
