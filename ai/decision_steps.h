// Steps that the craft and the person decisions share. Internal to the AI.
#pragma once

struct dynamic;

namespace decision {

bool active(const dynamic* o);
bool on_surface(const dynamic* d);
// Countermeasures off and the contact report; false when the decision stops
// there (a transit sequence runs, or d is the local player's craft).
bool opening(dynamic* d);
// The dormant orders and the state tactics (drift, beaming, landing, the walk
// cycle); false when the decision stops.
bool dormant_and_walk(dynamic* d);
// A captured order target is given up.
void captured_order_target(dynamic* d, bool person);
// The warning voices when the local craft has just become the target.
void warn_player(dynamic* d, const dynamic* old_target);
// Takes h as target and order target, pursuing unless halted.
void engage(dynamic* d, dynamic* h);
// An order that has lost its object becomes search and destroy.
void become_sad(dynamic* d);

}  // namespace decision
