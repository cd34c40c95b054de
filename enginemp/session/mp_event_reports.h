// What the world tells the session: an object destroyed, damage to an object
// another machine drives, the player's craft docked; and what it asks of the
// session: a random player's craft, the one nearest an object, the regions players keep live.
#pragma once
#include <cstdint>

struct dynamic;

void mp_broadcast_destroy(dynamic* d, dynamic* attacker, int flag);
void mp_send_damage(dynamic* d, int32_t amount, dynamic* attacker, bool bypass_shields, bool body_hit);
void mp_send_docked(dynamic* station);
// Clears the waiting flag of the player's craft; true when it was set.
bool mp_unfreeze_player_craft();
// A random player's craft that is flying and not on a planet's surface; none when no player has one.
dynamic* mp_pick_random_player_craft();
// The players' craft in d's region nearest d; none when no player flies there.
dynamic* mp_nearest_player_craft(const dynamic* d);
// Marks the regions of every player's craft and the regions players asked to
// populate, so that the server's world step updates them.
void mp_player_region_marks();
