// The order executor: gives the pending order (order_state.h) to the
// selected craft, launching first when a launch class is pending, and
// empties the selection. Also the readiness test of a selected craft.
#pragma once

struct dynamic;
class menu_panel;

// Order codes the menus record.
enum menu_order_codes {
    kMenuOrderFlyTo = 1,
    kMenuOrderJumpAt = 2,
    kMenuOrderAttack = 3,
    kMenuOrderEscort = 4,
    kMenuOrderDefend = 5,
    kMenuOrderTow = 6,
    kMenuOrderDeliverTo = 7,
    kMenuOrderCollect = 8,
    kMenuOrderHyperjump = 12,
    kMenuOrderSelectTarget = 13,
    kMenuOrderDock = 22,
    kMenuOrderJumpToRegion = 23,
    kMenuOrderShowRegion = 24,
    kMenuOrderPickSubject = 25,
    kMenuOrderLaunchMissile = 26,
    kMenuOrderLaunchCraft = 27,
    kMenuOrderPriorityAdd = 29,
    kMenuOrderShowTarget = 30,
    kMenuOrderDesignate = 31,
    kMenuOrderPortal = 32,
};

// Empties the selection and selects the player's craft in that slot.
void menu_order_select_slot(int slot);
// Whether the craft can take an order now; a fighter or shuttle in its bay
// with a manned cockpit is launched by the test.
bool menu_craft_ready_for_order(dynamic* craft);
// Gives the pending order; returns the menu it opened (the caller links it as
// its submenu) or none (the caller closes all menus).
menu_panel* menu_order_apply();
