// Where a scripted object starts: its script's start record places it when
// its region is loaded or the game restarts, hidden until its activation
// delay has run out.
#pragma once

struct dynamic;
struct placement;
struct region;

// Places the object by its start record: beside an anchor, on a planet, in
// orbit, at a random spawn point of the region or in formation. An orbit or
// formation whose anchor is missing leaves the object unplaced.
void script_place_object(region* r, dynamic* obj);

// Start records that name the player's craft as anchor or facing point wait
// while a local player's craft is not in the world yet (the restart places
// the scenario's objects first); this places them once it is.
void script_place_awaiting_player();
// The launch right after the restart places the craft again, at another
// point when no station of the region is its launch object (a random arrival
// point each time): the objects placed beside it keep their place relative
// to it, as their records say. Only while the craft still stands where the
// restart put it (`before`); afterwards nothing follows.
void script_follow_player_launch(const placement& before);
// Forgets the waiting objects (the world they belong to is going).
void script_placement_reset();
