// Small helpers every station and order menu shares: formatted texts,
// closing and linking, the craft of a bay, regions and the player's craft.
#pragma once
#include <string>

#include "menus/menu_functions.h"
#include "menus/orders/order_apply.h"
#include "menus/orders/order_state.h"

struct dynamic;
struct player_ship;
struct region;

// printf into a string.
std::string menu_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The language text of a key.
const char* menu_text(const char* key);
// "|" and the key's text, with "@" when it opens a submenu.
std::string menu_key_item(const char* key, bool submenu = false);

// Closes every menu; returns none (the choice ended the chain).
menu_panel* menu_close_all_chain();
// Links a menu built by its opener as the panel's submenu; closes all when
// none was built (the choice ended). Returns the panel or none.
menu_panel* menu_link_or_close(menu_panel* panel, menu_panel* sub);

// The player_ship of a craft slot (0 carrier, 1-16 fighters, 17-32 shuttles,
// 33-48 ATVs); none outside.
player_ship* menu_craft_of_slot(int slot);
// The craft's region index for the area orders; -1 without a region.
int menu_region_index(const dynamic* d);
region* menu_region_of(const dynamic* d);
// The player's craft region, none without a craft.
region* menu_player_region();
// The region of the first selected craft, else the tactical screen's, else
// the player's craft's.
region* menu_first_selected_region();
bool menu_on_surface(const region* r);
bool menu_in_player_region(const dynamic* d);
// The player's career is COMMANDER.
bool menu_career_commander();
// The class category of a full object; -1 without a class.
int menu_category_of(const dynamic* d);
// The trimmed name of a region ("" for none).
const char* menu_region_name(const region* r);
// The tactical operations map is the view.
bool menu_tactical_view();
// Makes the object the player's target and shows it on the VDD's video page.
void menu_target_on_vdd(dynamic* d);
// Target category 14: the position lies within the scene radius of the
// scene centre the scene view menu chose (heights ignored).
struct vec3d;
bool menu_scene_contains(const vec3d& position);
void menu_scene_set(const vec3d& centre, double radius);

// Every selected craft the readiness test accepts gets the order.
template <typename Order>
void menu_each_ready(Order order) {
    for (int i = 0; i < menu_order_count && i < kMenuOrderCraftMax; ++i)
        if (menu_craft_ready_for_order(menu_order_craft[i])) order(menu_order_craft[i]);
}
