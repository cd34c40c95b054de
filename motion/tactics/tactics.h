// What a computer-run object does once its tactics find it has reached what
// it flew to: the order decides (dock, capture, jump on, recover, leave the
// region, deliver a tow); a craft close to a planet body drops into the
// planet's surface region; a craft waiting for orders reports its call sign.
#pragma once
#include <cstdint>

struct dynamic;

// The object arrived at other (may be null).
void dyn_tac_arrive(dynamic* d, dynamic* other);
// The call-sign report of one of the player's craft that waits for orders.
void dyn_tac_ask_orders(dynamic* d);
// Moves the craft into the surface region below the body when it is within
// 45 km of it (distance truncated, between centres); with_waypoints aims it
// at the next waypoint down there. True when it was moved or removed.
bool dyn_tac_enter_planet(dynamic* d, dynamic* body, int32_t distance, bool with_waypoints);
// One of the player's craft remembers the body it came from: its centre and
// the point 150 km above its surface on the craft's side.
void dynamic_remember_planet_orbit(dynamic* d, const dynamic* body);
