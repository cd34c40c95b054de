/*
 * Carries out the order that the menus collected in the shared menu_order_ variables.
 * menu_order_apply first launches a pending class, then uses the order code to pick an action for
 * the ready craft, the first craft, the target or the tactical screen. Afterwards it clears the
 * craft selection, unless the order opened another menu, whose panel it returns instead.
 */
#include "menus/orders/order_apply.h"

#include "ai/ai.h"
#include "menus/orders/order_state.h"
#include "menus/orders/orders_seams.h"
#include "menus/orders/recent_lists.h"
#include "motion/transit/gate_jump.h"
#include "motion/transit/transit_launch.h"
#include "motion/transit/transit_seams.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"

namespace {

// Home supply item and stay (minutes) of a dock order from the menus.
constexpr int kDockStayMinutes = 10;
constexpr int kDockSupplyItem = 57;
// Object categories: cargo pods are collected differently; commandable ships.
constexpr int kCategoryCargo = 4;
constexpr int kCategorySubjectFirst = 19;
constexpr int kCategorySubjectLast = 26;
constexpr int16_t kRegionTacticalView = 0x10;

// The -1 for a null object or a missing class lies outside the commandable range, so pick_subject
// needs no null test of its own.
int category_of(const dynamic* d) { return d && d->class_record ? d->class_record->category : -1; }

// A slot number in range is not enough: the object must also be the very record in that slot,
// otherwise the result is null.
player_ship* player_record(dynamic* craft) {
    const int slot = craft->craft_slot;
    if (slot < 0 || slot >= kPlayerShipCount || static_cast<dynamic*>(&player_ships[slot]) != craft) return nullptr;
    return &player_ships[slot];
}

// A fighter or shuttle still in its bay goes out when its cockpit is manned.
bool launch_if_manned(player_ship& craft) {
    if (craft.flight_state != 0 || !seam_station_manned(craft.craft_slot)) return false;
    return transit_launch(&craft, &player_ships[kSlotCarrier], nullptr);
}

// The launch step: one object of the pending class from the first selected
// craft becomes the only selected craft.
void launch_pending_class() {
    dynamic* from = menu_order_craft[0];
    // When the launch fails, slot 0 becomes null and menu_order_apply stops before any order that
    // needs a craft.
    dynamic* launched = from ? seam_launch_craft(from, menu_order_launch_class) : nullptr;
    menu_order_craft[0] = launched;
    recent_list_touch(kRecentOrdered, launched);
    if (launched) launched->menu_launch_flags |= 0x08;
    menu_order_launch_class = 0;
    menu_order_count = 1;
}

bool needs_no_craft(int code) {
    // These codes work on a target, a region or the screen, so an empty craft selection does not
    // stop them.
    return code == kMenuOrderSelectTarget || code == kMenuOrderShowRegion || code == kMenuOrderPickSubject ||
           code == kMenuOrderShowTarget || code == kMenuOrderDesignate;
}

// Code 29: the target joins the priority list, or with a full list the
// priority-list menu opens to replace an entry with it.
menu_panel* priority_add_target() {
    // A null result means no menu was opened: there was no target, it was already listed, or it
    // has just been added.
    if (!menu_order_target || priority_list_contains(menu_order_target)) return nullptr;
    if (priority_list_has_room()) {
        recent_list_touch(kPriorityTargets, menu_order_target);
        return nullptr;
    }
    // The target moves to the candidate variable before the order's own target and craft are
    // cleared, so the priority menu still has it.
    menu_priority_candidate = menu_order_target;
    menu_order_target = nullptr;
    menu_order_craft[0] = nullptr;
    menu_priority_mode = 2;
    return seam_menu_priority_list();
}

// Readiness is tested just before each craft's order, and the test can itself launch a craft from
// its bay. Empty slots are skipped.
template <typename Order>
void each_ready_craft(Order order) {
    for (int i = 0; i < menu_order_count && i < kMenuOrderCraftMax; ++i)
        if (menu_craft_ready_for_order(menu_order_craft[i])) order(menu_order_craft[i]);
}

int region_index_of(const region* r) { return r ? r->index : -1; }

void show_region_on_tactical_screen(region* r) {
    tacops_region = region_load(r, 1, 1);
    if (shell_seams.planet_texture_cache_reset) shell_seams.planet_texture_cache_reset();
    seam_tacops_reset(1);
}

void show_target(dynamic* target) {
    if (!target) return;
    // The view is allowed in debug mode, on a server without a local player, or when the target's
    // region carries the tactical view flag.
    const bool allowed = debug_log || (server_mode && !local_player) ||
                         (target->region && (target->region->flags & kRegionTacticalView));
    if (!allowed) return;
    if (target->region != tacops_region) show_region_on_tactical_screen(target->region);
    tacops_focus_object = target;
    // The zoom follows the object's size: a radius of 50 gives 200.
    seam_tacops_set_zoom(4.0 * target->radius);
}

menu_panel* pick_subject(dynamic* target) {
    const int category = category_of(target);
    if (category < kCategorySubjectFirst || category > kCategorySubjectLast) return nullptr;
    // The subject is recorded before the checks, so a ship that takes no orders still becomes the
    // subject, though not the selected craft.
    menu_order_subject = target;
    if (mp_client || !seam_accepts_orders(target)) return nullptr;
    menu_order_craft[0] = target;
    menu_order_count = 1;
    menu_direct_target = nullptr;
    menu_order_subject_kind = category;
    return seam_menu_unit_orders();
}

}  // namespace

void menu_order_select_slot(int slot) {
    // Clearing the whole array keeps craft of an earlier group out of the next order. A slot out
    // of range leaves a null entry with a count of 1, which the readiness test rejects.
    for (dynamic*& d : menu_order_craft) d = nullptr;
    menu_order_craft[0] = (slot >= 0 && slot < kPlayerShipCount) ? &player_ships[slot] : nullptr;
    menu_order_count = 1;
}

bool menu_craft_ready_for_order(dynamic* craft) {
    if (!craft) return false;
    // A negative slot marks an object that is not one of the player's own craft; it counts as
    // ready without further tests.
    if (craft->craft_slot < 0) return true;
    player_ship* ship = player_record(craft);
    if (!ship) return false;
    if (ship->is_flying()) return true;
    // Of the craft not yet flying, fighters and shuttles can become ready by launching; the others
    // get no order.
    if (ship->is_fighter || ship->is_shuttle) return launch_if_manned(*ship);
    return false;
}

menu_panel* menu_order_apply() {
    // This has to come first, because the launched object replaces craft 0, which the code below
    // reads.
    if (menu_order_launch_class != 0) launch_pending_class();

    // Code and target are copied because priority_add_target and the subject case clear the shared
    // ones.
    const int code = menu_order_code;
    dynamic* const target = menu_order_target;
    if (code == kMenuOrderPriorityAdd) {
        if (menu_panel* opened = priority_add_target()) return opened;
    }
    if (!needs_no_craft(code) && !menu_order_craft[0]) return nullptr;
    dynamic* const first = menu_order_craft[0];

    menu_panel* opened = nullptr;
    switch (code) {
        case kMenuOrderFlyTo:
            each_ready_craft([&](dynamic* c) { seam_order_attack(c, target); });
            break;
        case kMenuOrderJumpAt:
            each_ready_craft([&](dynamic* c) { seam_order_jump_at(c, target); });
            break;
        case kMenuOrderAttack:
            each_ready_craft([&](dynamic* c) { order_strike(c, target); });
            break;
        case kMenuOrderEscort:
            each_ready_craft([&](dynamic* c) { seam_set_escort(c, target); });
            break;
        case kMenuOrderDefend:
            each_ready_craft([&](dynamic* c) { c->order_defend(target); });
            break;
        case kMenuOrderTow:
            // Here the target is the load and the craft's home the destination. Deliver-to below
            // passes the object already in tow as the load and the target as the destination.
            seam_order_tow(first, target, 0, first->home(), first->craft_slot < 0 ? 0 : 4);
            break;
        case kMenuOrderDeliverTo:
            each_ready_craft([&](dynamic* c) { seam_order_tow(c, c->tow_partner, 0, target, 0); });
            break;
        case kMenuOrderCollect:
            if (target) order_recover(first, target, category_of(target) == kCategoryCargo ? 0 : 1);
            break;
        case kMenuOrderHyperjump:
            seam_order_leave(first, region_index_of(menu_order_region));
            break;
        case kMenuOrderSelectTarget:
            // A null target clears both the craft's selection and the tactical screen's object.
            if (player_craft) player_craft->selected_target() = target;
            tacops_object = target;
            break;
        case kMenuOrderDock:
            // A carrier gets no dock order, nor does a craft whose target is its own home.
            if (!first->is_carrier() && target != first->home()) first->order_dock(target, kDockStayMinutes, kDockSupplyItem);
            break;
        case kMenuOrderJumpToRegion:
            // Without a region the jump would go into null space.
            if (!menu_order_region) break;
            transit_jump_to_region(first, nullptr, menu_order_region->name);
            if (debug_log || debug_keys) first->jump_recharge = 0;
            break;
        case kMenuOrderShowRegion:
            if (!menu_order_region) break;
            show_region_on_tactical_screen(menu_order_region);
            tacops_previous_region = tacops_region;
            break;
        case kMenuOrderPickSubject:
            // Cleared before the unit orders menu opens, so the finished pick is not left as the
            // pending order.
            menu_order_code = 0;
            opened = pick_subject(target);
            break;
        case kMenuOrderShowTarget:
            show_target(target);
            break;
        case kMenuOrderDesignate:
            if (target) seam_weapon_designate(target, menu_weapon_slot);
            break;
        default:
            break;  // 26, 27, 32: the launch step was all
    }
    // The new menu still needs the selected craft, so the clearing below is skipped.
    if (opened) return opened;
    menu_order_craft[0] = nullptr;
    menu_order_count = 0;
    return nullptr;
}
