// Which objects belong to the player's side, which ones the local player may
// command, and whether the commander is aboard one of the player's craft.
#pragma once

struct dynamic;

// The drone number (0-15) of a deployed drone (category 18) held in the
// carrier's drone slots; -1 for any other object.
int dynamic_deployed_drone(const dynamic* d);
// A probe (category 12) held in one of the carrier's ten probe slots.
bool dynamic_is_deployed_probe(const dynamic* d);
// One of the player's craft or crew, a deployed drone or a deployed probe.
bool dynamic_is_players_asset(const dynamic* d);
// The local player may give the object orders.
bool dynamic_accepts_orders(const dynamic* d);
// The commander (crew member 0) is aboard the object, judged by the
// compartment he is in.
bool dynamic_has_commander_aboard(const dynamic* d);
