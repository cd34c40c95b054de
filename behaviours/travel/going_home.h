// Going home: an object that is not the player's, done with its task, heads
// back to the object that launched it or that it belongs to; without one it
// looks for a new home nearby, or leaves play. And the first order of a craft
// spawned without a home, by its caste.
#pragma once

struct dynamic;

void dynamic_go_home(dynamic* o);
// False when the object's caste has no default order.
bool dynamic_caste_default_order(dynamic* o);
