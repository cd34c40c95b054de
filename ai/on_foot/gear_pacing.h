// The gear of a person advanced to a time in steps of at most 50 ms, at half
// pace during a jump once it has left the ground, with the forward lunge at
// the end of a prone dive; and whether a multiplayer client sees a person
// lying prone, which its targeting and hit tests pass over.
#pragma once
#include <cstdint>

struct dynamic;

void advance_gear_animation(dynamic* d, int32_t time_ms);
bool is_client_gear_state2(const dynamic* d);
