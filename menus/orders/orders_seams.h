// What the order menus need of parts not built yet: the orders and launches
// of the world behaviours and launch bays, the HUD's contact colours, range
// text and weapon rows, the tactical screen's view, and the menus that an
// order or target pick opens next. Installed by their owners (builds/).
#pragma once
#include <cstdint>
#include <string>

struct dynamic;
class menu_panel;

// --- Orders and launches ------------------------------------------------------
// `dynamic::launch_craft` (no target, category filter 0, count 1): one object
// of the class from the craft's bays; the launched object or none. Default: none.
extern dynamic* (*seam_launch_craft)(dynamic* from, int class_index);
// `dynamic::order_attack`, `dynamic::order_jump_at` (other). Default: nothing.
extern void (*seam_order_attack)(dynamic* d, dynamic* other);
extern void (*seam_order_jump_at)(dynamic* d, dynamic* other);
// `dynamic::order_tow` (other, mode, destination, follow-up mode). Default: nothing.
extern void (*seam_order_tow)(dynamic* d, dynamic* other, int mode, dynamic* destination, int follow_up);
// `dynamic::order_leave`, `dynamic::order_patrol` (region index). Default: nothing.
extern void (*seam_order_leave)(dynamic* d, int region_index);
extern void (*seam_order_patrol)(dynamic* d, int region_index);
// `dynamic::order_sweep` (region index, mode). Default: nothing.
extern void (*seam_order_sweep)(dynamic* d, int region_index, int mode);
// `dynamic::accepts_orders`: the local player may command the object. Default: no.
extern bool (*seam_accepts_orders)(const dynamic* d);

// --- HUD ------------------------------------------------------------------------
// `radar_contact_colour` (object, 0): its contact colour byte. Default: 9 (other).
extern uint8_t (*seam_radar_contact_colour)(const dynamic* d);
// `hud_format_range`: appends the label, a blank and the distance. Default:
// the distance in whole metres.
extern void (*seam_hud_format_range)(std::string& text, const char* label, double distance);
// The first of the carrier's weapon-selection rows 1-8 without a target is
// emptied and given the target and the weapon slot; the radar contacts are
// rebuilt and the radar target picked again. Default: nothing.
extern void (*seam_weapon_designate)(dynamic* target, int weapon_slot);

// --- Tactical screen ------------------------------------------------------------
// `tacops_reset` (full), `tacops_set_zoom` (range). Default: nothing.
extern void (*seam_tacops_reset)(int full);
extern void (*seam_tacops_set_zoom)(double range);

// --- Menus opened by an order or target pick ---------------------------------------
// Each builds and shows its menu and returns the panel. Default: none.
extern menu_panel* (*seam_menu_priority_list)();
extern menu_panel* (*seam_menu_unit_orders)();
extern menu_panel* (*seam_menu_targets_in_region)();
extern menu_panel* (*seam_menu_category_objects)();
extern menu_panel* (*seam_menu_tac_targets)();
extern menu_panel* (*seam_menu_hsd_quadrant)();

// Puts every hook back to its default.
void menu_orders_seams_reset();
// Names of the hooks still at their defaults.
const char* const* menu_orders_seams_missing(int* count);
