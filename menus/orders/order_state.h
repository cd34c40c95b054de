// The order state that every order and target menu shares: what the pending
// order is, which craft it goes to, and the object or region chosen for it.
// An order menu records the code and the selection; a target or destination
// menu records its choice and runs the executor (order_apply.h), which gives
// the order and empties the selection. Nothing here owns the objects.
#pragma once

struct dynamic;
struct region;

// Room for every craft one order can go to.
inline constexpr int kMenuOrderCraftMax = 237;

extern int menu_order_code;  // 0 none
extern dynamic* menu_order_craft[kMenuOrderCraftMax];  // [0] is the craft of single-craft orders
extern int menu_order_count;
extern dynamic* menu_order_target;
extern region* menu_order_region;
// Non-zero: the class index of one object the first selected craft launches
// before the order is given.
extern int menu_order_launch_class;
// Set: the target menus give the order to this object at once.
extern dynamic* menu_direct_target;
// The region whose objects the target menus list.
extern region* menu_list_region;
// The craft an objects-in-region pick chose, and its class category.
extern dynamic* menu_order_subject;
extern int menu_order_subject_kind;
// The object the priority-list menu places, and how (2 replaces an entry).
extern dynamic* menu_priority_candidate;
extern int menu_priority_mode;
// Class category whose stored craft the launch class picker offers (7 marines,
// 20 shuttles, 21 transports, 22 fighters, 23 cruisers, 24 carriers).
extern int menu_launch_category;
// Class category the category object lists show.
extern int menu_target_category;
// The weapon slot a designation gives its weapon-selection row.
extern int menu_weapon_slot;

// The tactical screen's selection, kept here so that the order menus below
// it can read and change it: the selected object, the region shown and the
// one shown before, and the object the view centres on.
extern dynamic* tacops_object;
extern region* tacops_region;
extern region* tacops_previous_region;
extern dynamic* tacops_focus_object;

// Forgets every pending order and selection (tests and a new session).
void menu_order_state_reset();
