/*
 * Holds the state that the in-game menus share between building a menu and acting on its choice.
 * An opener sets these values before the next menu is built, and they last until overwritten or
 * reset.
 */
#include "menus/ingame/ingame_state.h"

#include <cstring>

int menu_station_kind = 0;
player_ship* menu_station_craft = nullptr;
int menu_craft_index = 0;
int menu_order_caps = 7;
bool menu_orders_system_item = false;
int menu_probe_index = 0;
int menu_drone_index = 0;
int menu_orders_for_mode = 0;
int menu_observed_filter = 0;
int menu_priority_scope = 0;
uint8_t menu_crew_selection[kCrewSelectionSize] = {};
int menu_transfer_targets = 0;
bool crew_menu_person_mode = true;
int menu_person_index = 0;
int16_t cargo_selection[kCargoItemTypes] = {};
int cargo_transfer_targets = 0;
int cargo_transfer_source = 0;
bool tacops_click_latch = false;

void crew_selection_clear() { std::memset(menu_crew_selection, 0, sizeof menu_crew_selection); }

// sizeof covers the whole array in bytes, so every two-byte count is zeroed.
void cargo_selection_clear() { std::memset(cargo_selection, 0, sizeof cargo_selection); }

// Repeats the starting values given above; a new variable needs its value in both places.
void ingame_menu_state_reset() {
    menu_station_kind = 0;
    menu_station_craft = nullptr;
    menu_craft_index = 0;
    menu_order_caps = 7;
    menu_orders_system_item = false;
    menu_probe_index = menu_drone_index = 0;
    menu_orders_for_mode = menu_observed_filter = menu_priority_scope = 0;
    crew_selection_clear();
    menu_transfer_targets = 0;
    crew_menu_person_mode = true;
    menu_person_index = 0;
    cargo_selection_clear();
    cargo_transfer_targets = cargo_transfer_source = 0;
    tacops_click_latch = false;
}
