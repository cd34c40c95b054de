// Where a scripted object starts: its script's start record places it when
// its region is loaded or the game restarts, hidden until its activation
// delay has run out.
#pragma once

struct dynamic;
struct region;

// Places the object by its start record: beside an anchor, on a planet, in
// orbit, at a random spawn point of the region or in formation. An orbit or
// formation whose anchor is missing leaves the object unplaced.
void script_place_object(region* r, dynamic* obj);

// Start records that name the player's craft as anchor or facing point wait
// while a local player's craft is not in the world yet (the restart places
// the scenario's objects first); this places them once it is.
void script_place_awaiting_player();
// Forgets the waiting objects (the world they belong to is going).
void script_placement_reset();
