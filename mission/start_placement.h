// Where a scripted object starts: its script's start record places it when
// its region is loaded or the game restarts, hidden until its activation
// delay has run out.
#pragma once

struct dynamic;
struct region;

// Places the object by its start record beside an anchor (sub-kind 8) or at
// a random spawn point of the region (11); the other sub-kinds, on a planet,
// in orbit and in formation, leave it where it is.
void script_place_object(region* r, dynamic* obj);
