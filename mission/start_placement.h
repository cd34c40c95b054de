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
