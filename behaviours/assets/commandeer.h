// The player on foot takes over a craft or ground vehicle that is not his:
// it becomes his craft in the last slot of its kind, with a bay record like
// any craft he owns. A craft that held that slot before goes back into the
// world as an ordinary object keeping its bay record, so that taking it over
// again restores the record.
#pragma once

struct dynamic;

// Whether the player may fly the object (its class has an asset class, and
// his career allows its category).
bool dynamic_player_can_fly(const dynamic* d);
// Takes the object over and boards it.
void dynamic_commandeer(dynamic* d);
