#include "builds/wiring/screens/menu_orders_wiring.h"

#include "builds/hook_chain.h"
#include "menus/orders/order_state.h"
#include "menus/orders/orders_seams.h"
#include "menus/orders/recent_lists.h"
#include "player/seams.h"
#include "behaviours/orders/orders.h"
#include "behaviours/orders/orders_seams.h"
#include "behaviours/travel/docking.h"
#include "world/seams.h"

namespace {

// These world hooks gather what every subsystem holds of an object; the
// menus add theirs to whatever was installed before them.
void (*forget_before)(dynamic*, bool) = nullptr;
void (*deactivate_before)(dynamic*) = nullptr;
void (*tables_reset_before)() = nullptr;

void forget_in_menus(dynamic* d, bool forget) {
    forget_before(d, forget);
    // An object only moving to another region stays listed.
    if (forget) recent_lists_forget(d);
}

void deactivate_in_menus(dynamic* d) {
    deactivate_before(d);
    recent_lists_forget(d);
}

void reset_menu_tables() {
    tables_reset_before();
    recent_lists_clear();
    menu_order_state_reset();
}

}  // namespace

void install_menu_orders() {
    add_to(seam_forget_object, forget_before, forget_in_menus);
    add_to(seam_deactivate_forget, deactivate_before, deactivate_in_menus);
    add_to(seam_session_tables_reset, tables_reset_before, reset_menu_tables);

    // The menus' orders are the world's own order helpers.
    seam_order_attack = order_attack;
    seam_order_leave = order_leave;
    seam_order_patrol = order_patrol;
    seam_order_sweep = [](dynamic* d, int region_index, int mode) {
        order_sweep(d, region_index, static_cast<int16_t>(mode));
    };
    seam_order_tow = [](dynamic* d, dynamic* other, int mode, dynamic* destination, int follow_up) {
        dynamic_order_tow(d, other, static_cast<int16_t>(mode), destination, static_cast<int16_t>(follow_up));
    };
    // A craft the order helpers make a priority target heads the menus' list.
    seam_priority_target_add = [](dynamic* d) {
        if (!priority_list_contains(d)) recent_list_touch(kPriorityTargets, d);
    };
    // The world save keeps the three lists.
    seam_recent_objects = [](int kind, int* size) -> dynamic** {
        switch (kind) {
        case kRecentObserved: *size = kRecentObservedSize; return recent_observed;
        case kRecentOrdered: *size = kRecentOrderedSize; return recent_ordered;
        case kPriorityTargets: *size = kPriorityTargetsSize; return priority_targets;
        default: *size = 0; return nullptr;
        }
    };
}
