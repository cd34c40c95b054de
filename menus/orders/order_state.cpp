/*
 * Holds the one shared copy of the pending order and of the tactical screen's selection, which the
 * menus read and write directly instead of passing arguments. Zero and null stand for nothing
 * chosen, and the reset brings that state back.
 */
#include "menus/orders/order_state.h"

#include <algorithm>
#include <iterator>

int menu_order_code = 0;
dynamic* menu_order_craft[kMenuOrderCraftMax] = {};
int menu_order_count = 0;
dynamic* menu_order_target = nullptr;
region* menu_order_region = nullptr;
int menu_order_launch_class = 0;
dynamic* menu_direct_target = nullptr;
region* menu_list_region = nullptr;
dynamic* menu_order_subject = nullptr;
int menu_order_subject_kind = 0;
dynamic* menu_priority_candidate = nullptr;
int menu_priority_mode = 0;
int menu_launch_category = 0;
int menu_target_category = 0;
int menu_weapon_slot = 0;

dynamic* tacops_object = nullptr;
region* tacops_region = nullptr;
region* tacops_previous_region = nullptr;
dynamic* tacops_focus_object = nullptr;

// Repeats the initial values above by hand, so a variable added there needs its line here too.
// Only pointers are dropped; the objects stay as they are.
void menu_order_state_reset() {
    menu_order_code = 0;
    // Clears the whole array whatever the count says, so no old craft stays behind in slot 0.
    std::fill(std::begin(menu_order_craft), std::end(menu_order_craft), nullptr);
    menu_order_count = 0;
    menu_order_target = nullptr;
    menu_order_region = nullptr;
    menu_order_launch_class = 0;
    menu_direct_target = nullptr;
    menu_list_region = nullptr;
    menu_order_subject = nullptr;
    menu_order_subject_kind = 0;
    menu_priority_candidate = nullptr;
    menu_priority_mode = 0;
    menu_launch_category = 0;
    menu_target_category = 0;
    menu_weapon_slot = 0;
    tacops_object = nullptr;
    tacops_region = nullptr;
    tacops_previous_region = nullptr;
    tacops_focus_object = nullptr;
}
