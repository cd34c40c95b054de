// The navigation orders of a scripted object: each completed order steps
// to the next record of its list and starts it.
#pragma once

struct dynamic;

// Steps the object's current navigation order to the next one and gives it.
void script_next_nav_order(dynamic* obj);
