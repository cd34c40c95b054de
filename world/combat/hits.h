// The entry of every damage in the world that may land on a simple object
// (the short records of region entries and debris); full records go on to
// `dynamic::take_hit`.
#pragma once
#include <cstdint>

struct dynamic;

void dyn_hit(dynamic* o, int32_t damage, dynamic* attacker, const char* reason, bool bypass_shields, bool body_hit);
