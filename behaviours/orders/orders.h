// Orders given to an object by the menus, the mission scripts, the AI and the
// docking code. They only set the order fields in a fixed way; the AI and the
// tactical movement carry them out.
#pragma once
#include <cstdint>

struct dynamic;

// `dynamic::halt`: no target, no destination, HOLD; a person also stops moving.
void dynamic_halt(dynamic* d);
// `dynamic::set_escort`: ESCORT the other object; with none, stop following the leader.
void dynamic_set_escort(dynamic* d, dynamic* other);
// `dynamic::order_navigate`: fly to the place a region entry's object stands
// for (a connection toward its region, or the entry's object itself).
void order_navigate(dynamic* d, dynamic* nav);
// `dynamic::order_leave`: LEAVE toward a region that a route reaches.
void order_leave(dynamic* d, int region_index);
// `dynamic::order_attack`: pursue and attack the other object.
void order_attack(dynamic* d, dynamic* other);

// `dynamic::order_patrol` and `dynamic::order_sweep`: the region index is
// kept only when it names a region; the sweep looks for objects of the
// category given as mode.
void order_patrol(dynamic* d, int region_index);
void order_sweep(dynamic* d, int region_index, int16_t mode);
// `dynamic::follow_waypoints`: the next waypoint of the object's waypoint
// record becomes its target, or the region it travels to.
void follow_waypoints(dynamic* d);
