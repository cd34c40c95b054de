#include "menus/orders/orders_seams.h"

#include <cstdio>

#include "shell/debug_log.h"
#include "shell/seam_table.h"

namespace {
dynamic* no_launch(dynamic*, int class_index) {
    debug_log_printf("seam_launch_craft (%d): not built\n", class_index);
    return nullptr;
}
void no_order_with(dynamic*, dynamic*) {}
void no_tow(dynamic*, dynamic*, int, dynamic*, int) {}
void no_region_order(dynamic*, int) {}
void no_sweep(dynamic*, int, int) {}
// False answers the question whether the craft accepts orders, so by default no craft can be
// commanded.
bool refuses_orders(const dynamic*) { return false; }
uint8_t other_colour(const dynamic*) { return 9; }
// Rounds to a whole number: 1234.6 with the label "RNG:" appends "RNG: 1235".
void plain_range(std::string& text, const char* label, double distance) {
    char number[48];
    std::snprintf(number, sizeof number, " %.0f", distance);
    text += label;
    text += number;
}
void no_designate(dynamic*, int) {}
void no_tacops_reset(int) {}
void no_zoom(double) {}
// Shared by six hooks, so the log line cannot tell which menu was wanted.
menu_panel* no_menu() {
    debug_log_printf("order menus: a menu not built\n");
    return nullptr;
}
}  // namespace

// Hooks may share a default only where their signatures match.
#define MENU_ORDERS_SEAMS(X)                          \
    X(seam_launch_craft, no_launch)                   \
    X(seam_order_attack, no_order_with)               \
    X(seam_order_jump_at, no_order_with)              \
    X(seam_order_tow, no_tow)                         \
    X(seam_order_leave, no_region_order)              \
    X(seam_order_patrol, no_region_order)             \
    X(seam_order_sweep, no_sweep)                     \
    X(seam_accepts_orders, refuses_orders)            \
    X(seam_radar_contact_colour, other_colour)        \
    X(seam_hud_format_range, plain_range)             \
    X(seam_weapon_designate, no_designate)            \
    X(seam_tacops_reset, no_tacops_reset)             \
    X(seam_tacops_set_zoom, no_zoom)                  \
    X(seam_menu_priority_list, no_menu)               \
    X(seam_menu_unit_orders, no_menu)                 \
    X(seam_menu_targets_in_region, no_menu)           \
    X(seam_menu_category_objects, no_menu)            \
    X(seam_menu_tac_targets, no_menu)                 \
    X(seam_menu_hsd_quadrant, no_menu)

SEAM_TABLE(MENU_ORDERS_SEAMS, menu_orders_seams_reset, menu_orders_seams_missing)
