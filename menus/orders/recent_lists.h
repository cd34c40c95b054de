// The three most-recently-used object lists of the order and target menus:
// objects recently observed, craft recently given orders, and the priority
// targets the player keeps by hand. Most recent first, null an empty slot;
// the lists own nothing, so the world tells them when an object goes.
#pragma once
#include <string>

struct dynamic;
class menu_panel;

inline constexpr int kRecentObservedSize = 10;
inline constexpr int kRecentOrderedSize = 10;
inline constexpr int kPriorityTargetsSize = 20;

// Kinds of recent_list_touch.
inline constexpr int kRecentObserved = 0;
inline constexpr int kRecentOrdered = 1;
inline constexpr int kPriorityTargets = 2;

extern dynamic* recent_observed[kRecentObservedSize];
extern dynamic* recent_ordered[kRecentOrderedSize];
extern dynamic* priority_targets[kPriorityTargetsSize];

// Moves the object to the front of list `kind`, closing the holes first when
// it is new (the last entry of a full list drops out). Null, or another kind,
// does nothing.
void recent_list_touch(int kind, dynamic* object);
// Empties every priority slot that holds the object; nothing moves.
void priority_list_remove(const dynamic* object);
bool priority_list_contains(const dynamic* object);
bool priority_list_has_room();
// Any observed entry; with region_entries_only only those without the
// full-object flag, with full_only only those with it (both: none).
bool recent_observed_has(bool region_entries_only, bool full_only);
bool recent_ordered_any();

// Removes a listed object; otherwise lists the tactical screen's selected
// object (whichever object was passed) while there is room, and with a full
// list opens the priority-list menu to replace an entry with it, returning
// that menu for the caller to link as its submenu.
menu_panel* priority_list_toggle(dynamic* object);
// Appends the priority item for the object (remove, add or replace); with a
// command-code cursor, records `code` there and advances it.
void priority_item_append(std::string& text, int** code_cursor, int code, const dynamic* object);

// Every list emptied (a new session), or cleared of one object (it left play).
void recent_lists_clear();
void recent_lists_forget(const dynamic* object);
