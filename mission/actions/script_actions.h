// The mission scripts' actions that give orders, move and spawn objects,
// change object and world state, and speak to the player and the career.
#pragma once
#include <cstdint>

struct dynamic;

// Performs one action record for self; first_navigation is the run's flag
// that the first navigation action clears.
void script_action(dynamic* self, const uint8_t* record, bool* first_navigation);

// The capture order: obj takes target as its target and is its enemy.
void script_order_capture(dynamic* obj, dynamic* target);
// The search-and-rescue order toward a region.
void script_set_order_target(dynamic* d, int region_index, int parameter);
