// The launch chain of a commanded ship (a ship of the player's side that is
// not one of the player's own craft): pick a class of craft from its bays or
// a missile from its magazine, then the order for what it launches. Orders
// that act at once launch first; the others leave the launch pending for the
// order executor.
#pragma once

class menu_panel;
struct dynamic;

// Fills up to n distinct classes of the ship's stored bay craft of
// `menu_launch_category` with their counts (unused entries 0); the number of
// classes found.
int launch_bay_class_tally(const dynamic* ship, int* classes, int* counts, int n);

menu_panel* menu_select_launch_class(menu_panel* panel, int choice);
menu_panel* menu_select_missile(menu_panel* panel, int choice);
menu_panel* menu_launch_orders(menu_panel* panel, int choice);
