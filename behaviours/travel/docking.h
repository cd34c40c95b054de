// Docking of an object with its carrier, station, shuttle or vehicle, and the
// tow order: fly to the object, then, once the tractor beam holds it, bring
// it to its destination.
#pragma once
#include <cstdint>

struct dynamic;

// The dock orders of a docking object: the two tow mode words read as one
// value, the first in the low half.
uint32_t dock_orders(const dynamic* o);

// Object o has reached host: the player's craft are stowed by the docking
// sequence; crew board the player's shuttles and vehicles; every other object
// checks back into its mothership's bay, starts the dock's resupply, hands
// over its cargo and hides for its dock stay or vanishes.
void dynamic_dock_with(dynamic* o, dynamic* host);
// A player shuttle towing anything but one of the player's craft may not
// dock with the carrier: it says so and halts or escorts the carrier.
bool dynamic_shuttle_may_dock(dynamic* shuttle, dynamic* host);
// The tower may hand the towed object over to the dock.
bool dynamic_can_deliver_tow(dynamic* tower, dynamic* towed, dynamic* dock);
// Order TOW of w toward destination with the tow mode words a and b; no w
// releases the tow.
void dynamic_order_tow(dynamic* tower, dynamic* w, int16_t mode_a, dynamic* destination, int16_t mode_b);
